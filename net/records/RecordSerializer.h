#pragma once

#include <any>
#include <string>
#include <string_view>
#include <typeindex>

namespace TosswayWebAPI::ServerShared {

// The process-wide serializer options: which resolvers answer a lookup by type, in order. Until Register()
// runs only the standard mapping (int, text, date-time) is known; afterwards GeneratedResolver comes first and
// the standard mapping second, with no compression. The typed Decode/Encode of RecordCodec.h are bound at
// compile time and do not depend on this.
class RecordSerializer {
public:
    // Idempotent and thread-safe: the first call installs the resolvers, later calls do nothing. Returns true
    // for the call that installed them.
    static bool Register();
    static bool IsRegistered();

    // Decodes a document of the given type with the registered resolvers: holds the value, or is empty for a
    // nil document. Throws RecordDecodeError, also when no resolver knows the type.
    static std::any Decode(std::type_index type, std::string_view bytes);
    // Encodes a value (an empty any is nil) of the given type. Throws RecordDecodeError when no resolver knows it.
    static std::string Encode(std::type_index type, const std::any& value);
};

} // namespace TosswayWebAPI::ServerShared
