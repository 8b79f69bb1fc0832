// libFuzzer target over the decoders of every wire record and list type. The first byte picks the type (by
// its index in GeneratedResolver::Formatters()), the rest is the document. Hostile input must end in
// RecordDecodeError, never in a crash, a leak or a hang; whatever decodes must re-encode canonically.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/records/GeneratedResolver.h"
#include "net/records/RecordCodec.h"

using namespace TosswayWebAPI::ServerShared;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto formatters = GeneratedResolver::Formatters();
    const RecordFormatter& formatter = formatters[data[0] % formatters.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    try {
        (void)ToJson(bytes);
    } catch (const RecordDecodeError&) {}

    std::any value;
    try {
        value = formatter.decode(bytes);
    } catch (const RecordDecodeError&) {
        return 0;
    }
    // Encoding is canonical: the re-encoded document decodes to a value that encodes to the same bytes.
    const std::string once = formatter.encode(value);
    const std::string twice = formatter.encode(formatter.decode(once));
    if (once != twice) __builtin_trap();
    return 0;
}
