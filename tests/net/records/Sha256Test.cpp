/*
 * Checks the SHA-256 code against known digests, then checks that feeding a text in pieces gives
 * the same digest as feeding it at once.
 */
#include "net/records/Sha256.h"

#include <gtest/gtest.h>

namespace {

using TosswayWebAPI::ServerShared::Sha256;

// The million-byte input is exactly 15625 blocks of 64 bytes, so its padding needs a block of its
// own.
TEST(Sha256Test, MatchesPublishedVectorsAcrossBlockBoundaries) {
    struct Case {
        std::string input, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", // 56 bytes: padding spills into a second block
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256::HexDigest(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256Test, IncrementalUpdatesEqualOneUpdate) {
    const std::string text(200, 'x');
    Sha256 pieces;
    // 7 does not divide 64, so pieces straddle block ends: the tenth covers bytes 63 to 69. The
    // last holds 4 bytes.
    for (std::size_t i = 0; i < text.size(); i += 7) pieces.Update(std::string_view(text).substr(i, 7));
    const auto digest = pieces.Finish();
    Sha256 whole;
    whole.Update(text);
    EXPECT_EQ(digest, whole.Finish());
}

} // namespace
