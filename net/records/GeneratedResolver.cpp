/*
 * Pairs each wire type with type-erased decode and encode functions, so a caller that holds only a
 * type_index or a name can still reach the typed codec. The function templates wrap the codec for
 * one type, the macro lists stamp out one table row per type, and the lookups scan a table from
 * the front and hand back a pointer to the matching row, or null.
 */
#include "net/records/GeneratedResolver.h"

#include <algorithm>
#include <vector>

#include "net/records/RecordCodecInternal.h"
#include "net/records/RecordTypeList.h"

namespace TosswayWebAPI::ServerShared {

namespace {

template <class T>
std::any DecodeAny(std::string_view bytes) {
    std::optional<T> value = Internal::DecodeDocument<T>(bytes);
    return value ? std::any(std::move(*value)) : std::any();
}

template <class T>
std::string EncodeAny(const std::any& value) {
    // An any without a value has no type to check, so it becomes nil whichever T this row serves.
    if (!value.has_value()) return Encode(std::optional<T>());
    return Encode(std::any_cast<const T&>(value));
}

template <class T>
RecordFormatter MakeFormatter(std::string_view name) {
    return RecordFormatter{name, std::type_index(typeid(T)), &DecodeAny<T>, &EncodeAny<T>};
}

const std::vector<RecordFormatter>& Table() {
    // A function-local static is initialised once even when several threads arrive together. The
    // vector is const afterwards, so row pointers and spans handed out stay valid until static
    // destruction.
    static const std::vector<RecordFormatter> table = [] {
        std::vector<RecordFormatter> out;
#define TOSSWAY_FORMATTER(Type, Name) out.push_back(MakeFormatter<Type>(Name));
        TOSSWAY_RECORD_TYPES(TOSSWAY_FORMATTER)
        TOSSWAY_RECORD_LIST_TYPES(TOSSWAY_FORMATTER)
#undef TOSSWAY_FORMATTER
        return out;
    }();
    return table;
}

} // namespace

const RecordFormatter* GeneratedResolver::GetFormatter(std::type_index type) {
    const auto& table = Table();
    auto it = std::find_if(table.begin(), table.end(), [&](const RecordFormatter& f) { return f.type == type; });
    return it == table.end() ? nullptr : &*it;
}

const RecordFormatter* GeneratedResolver::GetFormatter(std::string_view name) {
    const auto& table = Table();
    auto it = std::find_if(table.begin(), table.end(), [&](const RecordFormatter& f) { return f.name == name; });
    return it == table.end() ? nullptr : &*it;
}

std::span<const RecordFormatter> GeneratedResolver::Formatters() { return Table(); }

const RecordFormatter* StandardResolver::GetFormatter(std::type_index type) {
    static const std::vector<RecordFormatter> table = {MakeFormatter<int>("int"), MakeFormatter<Text>("text"),
                                                       MakeFormatter<Instant>("date-time")};
    auto it = std::find_if(table.begin(), table.end(), [&](const RecordFormatter& f) { return f.type == type; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace TosswayWebAPI::ServerShared
