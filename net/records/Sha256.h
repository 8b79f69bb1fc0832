#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace TosswayWebAPI::ServerShared {

// FIPS 180-4 SHA-256. Only account ids and short secrets pass through it, so it favours being small over being
// fast. The server keys accounts by AccountIdHash of their id, and a device that chooses its own new id (moving an
// account to it) sends only that hash.
class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    std::array<std::uint8_t, 32> Finish(); // the object must not be updated afterwards

    static std::string HexDigest(std::string_view bytes); // 64 lower-case hex characters
    static std::string AccountIdHash(std::string_view generateId) { return HexDigest(generateId); }

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

} // namespace TosswayWebAPI::ServerShared
