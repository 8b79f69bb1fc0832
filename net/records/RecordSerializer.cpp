/*
 * Turns a runtime type into a formatter and hands it the bytes or value. One process-wide flag,
 * set by registration, decides whether the generated table is consulted. Nothing resets it.
 */
#include "net/records/RecordSerializer.h"

#include <atomic>
#include <mutex>

#include "net/records/GeneratedResolver.h"
#include "net/records/RecordDecodeError.h"

namespace TosswayWebAPI::ServerShared {

namespace {

std::atomic<bool> registered{false};
std::once_flag registerOnce;

// Never returns null: a type that neither resolver knows throws, so Decode and Encode dereference
// the result unchecked.
const RecordFormatter* Resolve(std::type_index type) {
    if (registered.load(std::memory_order_acquire)) {
        if (const RecordFormatter* f = GeneratedResolver::GetFormatter(type)) return f;
    }
    if (const RecordFormatter* f = StandardResolver::GetFormatter(type)) return f;
    throw RecordDecodeError(std::string("no formatter is registered for ") + type.name());
}

} // namespace

bool RecordSerializer::Register() {
    bool installed = false;
    std::call_once(registerOnce, [&] {
        GeneratedResolver::Formatters(); // builds the table now rather than on the first answer
        // Stored after the table is built; if building throws, the flag stays false and a later
        // Register() retries.
        registered.store(true, std::memory_order_release);
        installed = true;
    });
    // Concurrent callers wait for the installing one, then get false.
    return installed;
}

bool RecordSerializer::IsRegistered() { return registered.load(std::memory_order_acquire); }

std::any RecordSerializer::Decode(std::type_index type, std::string_view bytes) { return Resolve(type)->decode(bytes); }

std::string RecordSerializer::Encode(std::type_index type, const std::any& value) {
    return Resolve(type)->encode(value);
}

} // namespace TosswayWebAPI::ServerShared
