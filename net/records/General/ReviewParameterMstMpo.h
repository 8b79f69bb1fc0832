#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::General {

// The review prompt.
struct ReviewParameterMstMpo {
    int value = 0;      // start count before the first prompt
    int loop_value = 0; // count before the prompt returns after a postponement
    int rate = 0;
    Text title_jp;
    Text title_en;
    Text content_jp;
    Text content_en;
    Text yes_text_jp;
    Text yes_text_en;

    static constexpr std::string_view kName = "ReviewParameterMstMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 9> kKeys{"value",      "loop_value",  "rate",
                                                           "title_jp",   "title_en",    "content_jp",
                                                           "content_en", "yes_text_jp", "yes_text_en"};
    static constexpr auto Members() {
        return std::tuple{&ReviewParameterMstMpo::value,      &ReviewParameterMstMpo::loop_value,
                          &ReviewParameterMstMpo::rate,       &ReviewParameterMstMpo::title_jp,
                          &ReviewParameterMstMpo::title_en,   &ReviewParameterMstMpo::content_jp,
                          &ReviewParameterMstMpo::content_en, &ReviewParameterMstMpo::yes_text_jp,
                          &ReviewParameterMstMpo::yes_text_en};
    }
    bool operator==(const ReviewParameterMstMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::General
