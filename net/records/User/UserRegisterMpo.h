#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::User {

// Answer of Register.
struct UserRegisterMpo {
    Text generate_id;        // the account identifier issued by the server; every later call sends it back
    Instant insert_datetime; // registration time

    static constexpr std::string_view kName = "UserRegisterMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 2> kKeys{"generate_id", "insert_datetime"};
    static constexpr auto Members() {
        return std::tuple{&UserRegisterMpo::generate_id, &UserRegisterMpo::insert_datetime};
    }
    bool operator==(const UserRegisterMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::User
