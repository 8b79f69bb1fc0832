#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::General {

// The store-update prompt.
struct UpdateParameterMstMpo {
    int active = 0;       // 1 = show the prompt
    int force_update = 0; // 1 = the update is mandatory
    Text version;         // newest application version
    Text text_jp;
    Text text_en;

    static constexpr std::string_view kName = "UpdateParameterMstMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 5> kKeys{"active", "force_update", "version", "text_jp", "text_en"};
    static constexpr auto Members() {
        return std::tuple{&UpdateParameterMstMpo::active, &UpdateParameterMstMpo::force_update,
                          &UpdateParameterMstMpo::version, &UpdateParameterMstMpo::text_jp,
                          &UpdateParameterMstMpo::text_en};
    }
    bool operator==(const UpdateParameterMstMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::General
