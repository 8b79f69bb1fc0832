#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "net/records/Instant.h"
#include "net/records/Text.h"

namespace TosswayWebAPI::ServerShared {

// A list member: nil on the wire is an absent list; a nil element is an absent entry.
template <class R>
using MpoList = std::optional<std::vector<std::optional<R>>>;

// What makes a struct a wire record: its name and its members in key order.
template <class T>
concept WireRecord = requires {
    { T::kName } -> std::convertible_to<std::string_view>;
    T::Members();
};

} // namespace TosswayWebAPI::ServerShared
