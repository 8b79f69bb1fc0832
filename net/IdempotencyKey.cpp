/*
 * Makes a random key text: four 32-bit draws, each written as eight lowercase hex digits from the
 * highest four bits down, fill the 32 reserved characters.
 */
#include "net/IdempotencyKey.h"

#include <random>

namespace Lumo4::Network {

IdempotencyKey IdempotencyKey::New() {
    static constexpr char kHex[] = "0123456789abcdef";
    thread_local std::random_device entropy;
    std::string text;
    text.reserve(32);
    for (int word = 0; word < 4; ++word) {
        const std::uint32_t bits = entropy();
        for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHex[(bits >> shift) & 15]);
    }
    return IdempotencyKey(std::move(text));
}

} // namespace Lumo4::Network
