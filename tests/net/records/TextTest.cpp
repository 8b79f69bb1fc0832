/*
 * Checks the nullable string that wire records hold: absent and empty stay distinct, and values
 * survive copying, moving and assignment from their own bytes. The two constants sit on either
 * side of the inline capacity, so the copy and round-trip tests run on both forms of storage. The
 * last test sends records through Encode and Decode and expects equal ones back.
 */
#include "net/records/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "net/records/RecordCodec.h"
#include "net/records/User/UserRegisterMpo.h"

namespace {

using TosswayWebAPI::ServerShared::Decode;
using TosswayWebAPI::ServerShared::Encode;
using TosswayWebAPI::ServerShared::Text;
using TosswayWebAPI::ServerShared::User::UserRegisterMpo;

const std::string kInline(Text::kInlineCapacity, 'i');
// φ takes two bytes in UTF-8, so this is kInlineCapacity + 2 bytes long and can't fit inline.
const std::string kHeap = std::string(Text::kInlineCapacity, 'h') + "φ";

TEST(TextTest, AbsentIsNotEmpty) {
    const Text absent;
    const Text empty("");
    EXPECT_FALSE(absent.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_NE(absent, empty);
    EXPECT_EQ(absent, std::nullopt);
    EXPECT_NE(absent, "");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(absent.value_or("fallback"), "fallback");
    EXPECT_EQ(Text(std::optional<std::string>()), absent);
    EXPECT_EQ(Text(std::optional<std::string>("")), empty);
}

TEST(TextTest, CopiesMovesAndReassignsAcrossTheInlineLimit) {
    // Every pair of kinds, so each assignment frees or keeps the right buffer (ASan checks the rest).
    for (const std::optional<std::string>& from : {std::optional<std::string>(), std::optional<std::string>("short"),
                                                   std::optional(kInline), std::optional(kHeap)}) {
        for (const std::optional<std::string>& to : {std::optional<std::string>(), std::optional<std::string>("x"),
                                                     std::optional(kInline), std::optional(kHeap)}) {
            const Text source(from);
            Text copy(to);
            copy = source;
            EXPECT_EQ(copy, source);
            Text moved(to);
            Text temporary(source);
            moved = std::move(temporary);
            EXPECT_EQ(moved, source);
            // A moved-from text must read as absent, which is stricter than the unspecified value
            // std::string leaves behind.
            EXPECT_FALSE(temporary.has_value());
            Text constructed(std::move(moved));
            EXPECT_EQ(constructed, source);
            if (from) {
                EXPECT_EQ(*constructed, *from);
            }
        }
    }
}

TEST(TextTest, AssigningAPartOfItselfKeepsTheBytes) {
    Text heap(kHeap);
    // The argument points into the text being replaced, so emplace has to copy the bytes before it
    // frees or overwrites the old buffer.
    heap.emplace((*heap).substr(1, 10)); // heap to inline, from its own heap buffer
    EXPECT_EQ(heap, std::string(10, 'h'));
    Text grown(kHeap + kHeap);
    grown.emplace((*grown).substr(1)); // heap to heap
    EXPECT_EQ(*grown, (kHeap + kHeap).substr(1));
    Text small("abcdef");
    // Source and target share one buffer two bytes apart, so the copy must tolerate overlap.
    small.emplace((*small).substr(2)); // inline, overlapping
    EXPECT_EQ(small, "cdef");
}

TEST(TextTest, TextsOnBothSidesOfTheInlineLimitTravel) {
    for (const std::string& text : {kInline, kHeap, std::string()}) {
        const UserRegisterMpo record{text, {}};
        EXPECT_EQ(Decode<UserRegisterMpo>(Encode(record)), record) << text.size();
    }
    // A default record holds no text, and it must come back as absent rather than as the empty
    // string sent in the loop.
    EXPECT_EQ(Decode<UserRegisterMpo>(Encode(UserRegisterMpo{})).generate_id, std::nullopt);
}

} // namespace
