/*
 * Checks the table that pairs wire types with their encode and decode functions: that type and
 * name each lead to one entry, and that values survive the trip through std::any. The last test
 * goes through RecordSerializer, which reaches the record types once Register has run and keeps
 * that state from then on.
 */
#include "net/records/GeneratedResolver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/records/RecordCodec.h"
#include "net/records/RecordSerializer.h"

namespace {

using namespace TosswayWebAPI::ServerShared;

TEST(GeneratedResolverTest, KnowsEveryRecordAndListTypeOnce) {
    const auto formatters = GeneratedResolver::Formatters();
    ASSERT_EQ(formatters.size(), 50u + 19u);
    std::set<std::string_view> names;
    std::set<std::type_index> types;
    size_t lists = 0;
    for (const RecordFormatter& f : formatters) {
        names.insert(f.name);
        types.insert(f.type);
        lists += f.name.starts_with("List<");
        // Compares addresses, so both lookups must return the table's own entry and Formatters()
        // must give a view of that storage, not a copy.
        EXPECT_EQ(GeneratedResolver::GetFormatter(f.type), &f);
        EXPECT_EQ(GeneratedResolver::GetFormatter(f.name), &f);
    }
    EXPECT_EQ(names.size(), formatters.size());
    EXPECT_EQ(types.size(), formatters.size());
    EXPECT_EQ(lists, 19u);
    EXPECT_EQ(GeneratedResolver::GetFormatter(std::type_index(typeid(int))), nullptr);
    EXPECT_EQ(GeneratedResolver::GetFormatter("CupLevelMpo"), nullptr);
}

TEST(GeneratedResolverTest, FormattersDecodeAndEncodeByType) {
    const RecordFormatter* f = GeneratedResolver::GetFormatter(std::type_index(typeid(StageObje::CupTblDataMpo)));
    ASSERT_NE(f, nullptr);
    const std::any value = f->decode(Encode(StageObje::CupTblDataMpo{2, 9}));
    EXPECT_EQ(std::any_cast<StageObje::CupTblDataMpo>(value).level, 9);
    EXPECT_EQ(f->encode(value), Encode(StageObje::CupTblDataMpo{2, 9}));
    // 0xc0 is MessagePack nil: it decodes to an empty any, and an empty any encodes back to nil.
    EXPECT_FALSE(f->decode("\xc0").has_value());
    EXPECT_EQ(f->encode(std::any()), "\xc0");
    EXPECT_THROW(f->encode(std::any(5)), std::bad_any_cast);
    // 0x91 opens an array of one element, here nil. That is a malformed record rather than an
    // absent one, so it throws.
    EXPECT_THROW(f->decode("\x91\xc0"), RecordDecodeError);
}

// The only test that registers, so the state before registration is seen whatever the order of tests.
TEST(RecordSerializerTest, RegisterPutsTheGeneratedResolverFirstOnce) {
    const std::type_index property(typeid(UserProperty::PropertyDataMpo));
    const std::string bytes = Encode(UserProperty::PropertyDataMpo{"1", 2, 3, 4, 5, 6, 7, 0});
    // When the tests repeat in one process the resolver is already registered, so this part is
    // skipped instead of failing.
    if (!RecordSerializer::IsRegistered()) {
        EXPECT_THROW(RecordSerializer::Decode(property, bytes), RecordDecodeError);
        // Plain int decodes even before registration; 0x05 is the one-byte form of 5.
        EXPECT_EQ(std::any_cast<int>(RecordSerializer::Decode(std::type_index(typeid(int)), "\x05")), 5);
        EXPECT_TRUE(RecordSerializer::Register());
    }
    EXPECT_FALSE(RecordSerializer::Register());
    EXPECT_TRUE(RecordSerializer::IsRegistered());
    const auto decoded = std::any_cast<UserProperty::PropertyDataMpo>(RecordSerializer::Decode(property, bytes));
    EXPECT_EQ(decoded.memory_point, 3);
    EXPECT_EQ(RecordSerializer::Encode(property, decoded), bytes);
    EXPECT_EQ(std::any_cast<Text>(RecordSerializer::Decode(std::type_index(typeid(Text)), "\xa1x")), "x");
    EXPECT_THROW(RecordSerializer::Decode(std::type_index(typeid(double)), "\x05"), RecordDecodeError);
}

} // namespace
