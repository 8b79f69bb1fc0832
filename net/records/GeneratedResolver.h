#pragma once

#include <any>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

namespace TosswayWebAPI::ServerShared {

// The encoder and decoder of one type, reachable without knowing the type at compile time.
struct RecordFormatter {
    std::string_view name; // "CupMstDataMpo", or "List<CupMstDataMpo>" for a list type
    std::type_index type;  // of T; for a list type std::vector<std::optional<R>>
    // Holds a T, or is empty for a nil document. Throws RecordDecodeError.
    std::any (*decode)(std::string_view bytes);
    // Takes an any that holds a T, or an empty one (written as nil). Throws std::bad_any_cast for another type.
    std::string (*encode)(const std::any& value);
};

// The lookup from a type to its formatter for every type of the protocol: the 50 records and the 19 lists of
// the records that occur as list members. The table is built on first use and never changes.
class GeneratedResolver {
public:
    static const RecordFormatter* GetFormatter(std::type_index type);  // null for a type it does not know
    static const RecordFormatter* GetFormatter(std::string_view name); // by RecordFormatter::name
    static std::span<const RecordFormatter> Formatters();              // records first, then lists; fixed order
};

// The standard mapping for the plain member types: int, Text, Instant.
class StandardResolver {
public:
    static const RecordFormatter* GetFormatter(std::type_index type);
};

} // namespace TosswayWebAPI::ServerShared
