/*
 * Bundles the advert, update and review parameters of one answer and describes their layout for
 * encoding. kKeys supplies the names and Members the matching member pointers, both in the same
 * order.
 */
#pragma once

#include "net/records/General/AdParameterMstMpo.h"
#include "net/records/General/ReviewParameterMstMpo.h"
#include "net/records/General/UpdateParameterMstMpo.h"
#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::General {

// Answer of GetGeneral.
struct GeneralListMpo {
    MpoList<AdParameterMstMpo> adParameterMstMpoList;
    MpoList<UpdateParameterMstMpo> updateParameterMstMpoList;
    MpoList<ReviewParameterMstMpo> reviewParameterMstMpoList;

    static constexpr std::string_view kName = "GeneralListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 3> kKeys{"adParameterMstMpoList", "updateParameterMstMpoList",
                                                           "reviewParameterMstMpoList"};
    // A new or moved list needs the same change in kKeys, with its size of 3 adjusted. Position
    // decides which list is meant: swapping the first two here would pair the advert element with
    // updateParameterMstMpoList.
    static constexpr auto Members() {
        return std::tuple{&GeneralListMpo::adParameterMstMpoList, &GeneralListMpo::updateParameterMstMpoList,
                          &GeneralListMpo::reviewParameterMstMpoList};
    }
    bool operator==(const GeneralListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::General
