#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::UserProperty {

// Answer of VideoTicketUpdate.
struct VideoSkipTicketMpo {
    int video_skip_ticket = 0; // count after the change
    int diamond = 0;           // balance after payment
    int success = 0;           // 1 = done

    static constexpr std::string_view kName = "VideoSkipTicketMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 3> kKeys{"video_skip_ticket", "diamond", "success"};
    static constexpr auto Members() {
        return std::tuple{&VideoSkipTicketMpo::video_skip_ticket, &VideoSkipTicketMpo::diamond,
                          &VideoSkipTicketMpo::success};
    }
    bool operator==(const VideoSkipTicketMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::UserProperty
