/*
 * Checks the record codec in both directions against bytes written by hand or by msgpack-cxx, so
 * an error made alike in encoder and decoder still shows. A record travels as an array whose
 * positions are its keys, absent values travel as nil, and bad input raises RecordDecodeError.
 * Decode follows a record type, while ToJson walks a document without one, yet both apply the same
 * nesting limit and reject truncated or trailing bytes. Doc and Unhex build the input, and Hex and
 * DecodeErrorOf turn results into comparable text.
 */
#include "net/records/RecordCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <msgpack.hpp>
#include <string>
#include <vector>

#include "net/records/RecordTypeList.h"
#include "tests/net/records/RecordSamples.h"

namespace {

using namespace TosswayWebAPI::ServerShared;
using General::GeneralListMpo;
using Lumo4::Ad::Mpo::AdInfoesMpo;
using Lumo4::Ad::Mpo::AdInfoMpo;
using MstData::MstListMpo;
using StageObje::CupMstDataMpo;
using StageObje::CupTblListMpo;
using User::UserDataMpo;
using User::UserRegisterMpo;
using User::UserTimeDataMpo;
using UserProperty::PropertyDataMpo;

// Builds documents byte by byte with msgpack-cxx, independently of the codec under test.
class Doc {
public:
    // Array and Map write only the header. The caller must add n elements, or n key and value
    // pairs, and nothing checks it, which lets tests build broken documents too.
    Doc& Array(uint32_t n) { return pk_.pack_array(n), *this; }
    Doc& Map(uint32_t n) { return pk_.pack_map(n), *this; }
    Doc& Nil() { return pk_.pack_nil(), *this; }
    template <class T>
    Doc& Pack(const T& v) {
        return pk_.pack(v), *this;
    }
    Doc& Str(const std::string& s) { return pk_.pack(s), *this; }
    // Writes straight to the buffer, for bytes the packer would not produce, such as an int in an
    // overlong form. The packer holds nothing back, so the bytes land in call order.
    Doc& Raw(std::string bytes) { return buf_.write(bytes.data(), bytes.size()), *this; }
    std::string Bytes() const { return std::string(buf_.data(), buf_.size()); }

private:
    msgpack::sbuffer buf_;
    // Writes into buf_, so buf_ must be declared before it to be constructed first.
    msgpack::packer<msgpack::sbuffer> pk_{buf_};
};

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps both indexes within 0 to 15; a negative char would index before the
    // table. 0xc0 becomes digits[12] and digits[0], "c0".
    for (unsigned char c : bytes) (out += digits[c >> 4]) += digits[c & 15];
    return out;
}

std::string Unhex(std::string_view hex) {
    std::string out;
    // Takes two digits per byte, so "c0" gives 192; a leftover odd digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// Catches only RecordDecodeError, so another exception type fails the test. Without an error it
// returns a text that matches no expected message, which makes the failure readable.
std::string DecodeErrorOf(auto decode) {
    try {
        decode();
    } catch (const RecordDecodeError& e) {
        return e.what();
    }
    return "(no error)";
}

// Keys map to members in the order of the protocol's tables, checked against hand-built documents.
TEST(RecordCodecTest, DecodesMembersByKey) {
    // The elements all differ, so two members with swapped keys cannot go unnoticed.
    const auto property = Decode<PropertyDataMpo>(
        Doc().Array(8).Str("1.00000000E005").Pack(11).Pack(22).Pack(33).Pack(44).Pack(55).Pack(66).Pack(1).Bytes());
    EXPECT_EQ(property.game_point, "1.00000000E005");
    EXPECT_EQ(property.diamond, 11);
    EXPECT_EQ(property.memory_point, 22);
    EXPECT_EQ(property.video_skip_ticket, 33);
    EXPECT_EQ(property.time_ticket_short, 44);
    EXPECT_EQ(property.time_ticket_midium, 55);
    EXPECT_EQ(property.time_ticket_long, 66);
    EXPECT_EQ(property.debug, 1);

    const auto cup = Decode<CupMstDataMpo>(Doc()
                                               .Array(9)
                                               .Pack(3)
                                               .Pack(120)
                                               .Pack(500)
                                               .Pack(110)
                                               .Str("cup")
                                               .Pack(50)
                                               .Pack(10)
                                               .Str("100")
                                               .Str("room")
                                               .Bytes());
    EXPECT_EQ(cup.id, 3);
    EXPECT_EQ(cup.level_point_rate, 120);
    EXPECT_EQ(cup.price, 500);
    EXPECT_EQ(cup.level_up_use_rate, 110);
    EXPECT_EQ(cup.name, "cup");
    EXPECT_EQ(cup.level_limit, 50);
    EXPECT_EQ(cup.auto_point_time, 10);
    EXPECT_EQ(cup.base_point, "100");
    EXPECT_EQ(cup.room_name, "room");
}

TEST(RecordCodecTest, SkipsExtraElementsWhateverTheyHold) {
    // The server's MstListMpo carries an eighth element; here it and more are nested containers of every kind.
    Doc doc;
    // Seven nil elements for the known members and six extra ones. Each extra must be skipped as a
    // whole, or the nested content would be taken for the elements after it.
    doc.Array(13);
    for (int i = 0; i < 7; ++i) doc.Nil();
    doc.Array(2).Map(1).Str("k").Array(1).Pack(1.5).Pack(true);
    doc.Map(2).Pack(1).Nil().Str("x").Map(0);
    doc.Raw(Unhex("c403010203"));         // bin 8
    doc.Raw(Unhex("d50a0102"));           // fixext 2 of a foreign type
    doc.Raw(Unhex("cf0000000100000000")); // uint64 beyond 32 bits: skipped, so not range-checked
    doc.Nil();
    const auto list = Decode<MstListMpo>(doc.Bytes());
    EXPECT_EQ(list, MstListMpo{});

    // The rule has a fourth element "x" and the outer array a third. Only if the inner extra is
    // skipped exactly does the 9 land in ver.
    const auto rules =
        Decode<AdInfoesMpo>(Doc().Array(3).Array(1).Array(4).Pack(1).Pack(2).Pack(3).Str("x").Pack(9).Array(0).Bytes());
    ASSERT_TRUE(rules.AdInfoes);
    ASSERT_EQ(rules.AdInfoes->size(), 1u);
    EXPECT_EQ((*rules.AdInfoes)[0]->percent, 3);
    EXPECT_EQ(rules.ver, 9);
}

TEST(RecordCodecTest, MissingElementsDecodeAsZeroValues) {
    const auto property = Decode<PropertyDataMpo>(Doc().Array(2).Str("5").Pack(7).Bytes());
    EXPECT_EQ(property.game_point, "5");
    EXPECT_EQ(property.diamond, 7);
    EXPECT_EQ(property.memory_point, 0);
    EXPECT_EQ(property.debug, 0);

    // d6 ff starts a timestamp of four bytes, here one second after the epoch. The array ends
    // there, so the other date-times stay zero.
    const auto times = Decode<UserTimeDataMpo>(Doc().Array(1).Raw(Unhex("d6ff00000001")).Bytes());
    EXPECT_EQ(times.game_out_datetime, Instant::FromUnix(1));
    EXPECT_TRUE(times.diamond_get_video_datetime.IsZero());
    EXPECT_EQ(times.diamond_get_video_datetime.ToTicks(), 0);

    // An empty array gives an absent list, not an empty one; an empty list stays empty.
    EXPECT_FALSE(Decode<CupTblListMpo>(Doc().Array(0).Bytes()).cupTblDataList.has_value());
    const auto empty = Decode<CupTblListMpo>(Doc().Array(1).Array(0).Bytes());
    ASSERT_TRUE(empty.cupTblDataList.has_value());
    EXPECT_TRUE(empty.cupTblDataList->empty());
    EXPECT_FALSE(Decode<UserRegisterMpo>(Doc().Array(0).Bytes()).generate_id.has_value());
}

TEST(RecordCodecTest, NilTextIsAbsentAndEmptyTextIsEmpty) {
    const auto absent = Decode<PropertyDataMpo>(Doc().Array(1).Nil().Bytes());
    EXPECT_FALSE(absent.game_point.has_value());
    const auto empty = Decode<PropertyDataMpo>(Doc().Array(1).Str("").Bytes());
    ASSERT_TRUE(empty.game_point.has_value());
    EXPECT_EQ(*empty.game_point, "");
    // The two states must differ on the wire, or a round trip would turn one into the other.
    EXPECT_NE(Encode(absent), Encode(empty));
    EXPECT_EQ(Decode<PropertyDataMpo>(Encode(absent)), absent);
    EXPECT_EQ(Decode<PropertyDataMpo>(Encode(empty)), empty);
}

TEST(RecordCodecTest, NilNestedRecordAndNilListEntriesAreAbsent) {
    Doc doc;
    // Element 1 is the list [[1,5], nil, [3,1]]; all the other elements are nil.
    doc.Array(8).Nil().Array(3).Array(2).Pack(1).Pack(5).Nil().Array(2).Pack(3).Pack(1);
    doc.Nil().Nil().Nil().Nil().Nil().Nil();
    const auto user = Decode<UserDataMpo>(doc.Bytes());
    EXPECT_FALSE(user.propertyData.has_value());
    EXPECT_FALSE(user.missionTblMpoList.has_value());
    ASSERT_TRUE(user.cupTblMpoList.has_value());
    ASSERT_EQ(user.cupTblMpoList->size(), 3u);
    EXPECT_EQ((*user.cupTblMpoList)[0]->level, 5);
    // A nil entry keeps its place in the list, so the entries after it do not shift.
    EXPECT_FALSE((*user.cupTblMpoList)[1].has_value());
    EXPECT_EQ((*user.cupTblMpoList)[2]->cup_id, 3);
}

struct BadDocCase {
    // Becomes part of the test's name through the lambda at the end of the suite, so it must be
    // unique and hold only letters and digits.
    const char* name;
    std::string bytes; // a PropertyDataMpo document, or a UserTimeDataMpo one when timed
    // Only a part of the message, since the full text also carries the path and the offset.
    const char* expected;
    bool timed = false;
};

class RecordCodecBadDocTest : public testing::TestWithParam<BadDocCase> {};

TEST_P(RecordCodecBadDocTest, FailsWithAReason) {
    const BadDocCase& c = GetParam();
    const std::string error = c.timed ? DecodeErrorOf([&] { Decode<UserTimeDataMpo>(c.bytes); })
                                      : DecodeErrorOf([&] { Decode<PropertyDataMpo>(c.bytes); });
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
}

// The leading Nil fills the text at key 0, so that the int at key 1 is the value that fails.
// ce80000000 is 2147483648, one above the largest int, and d3ffffffff7fffffff is -2147483649, one
// below the smallest. NeverUsedByte puts 0xc1 in a ninth element, past the known members, so
// skipped elements are validated too. In the last two, 3b9aca00 is exactly 1000000000 ns and
// e8d4a51000 is 1000000000000 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCodecBadDocTest,
    testing::Values(
        BadDocCase{"NilInt", Doc().Array(2).Str("1").Nil().Bytes(),
                   "PropertyDataMpo[1]: nil where an int was expected"},
        BadDocCase{"Uint32AboveRange", Doc().Array(2).Nil().Raw(Unhex("ce80000000")).Bytes(),
                   "out of the 32-bit range (2147483648)"},
        BadDocCase{"Int64BelowRange", Doc().Array(2).Nil().Raw(Unhex("d3ffffffff7fffffff")).Bytes(),
                   "out of the 32-bit range (-2147483649)"},
        BadDocCase{"Uint64Max", Doc().Array(2).Nil().Raw(Unhex("cfffffffffffffffff")).Bytes(),
                   "out of the 32-bit range (18446744073709551615)"},
        BadDocCase{"FloatForInt", Doc().Array(2).Nil().Pack(1.5).Bytes(), "expected an int, found a float"},
        BadDocCase{"TextForInt", Doc().Array(2).Nil().Str("1").Bytes(), "expected an int, found a text"},
        BadDocCase{"IntForText", Doc().Array(1).Pack(1).Bytes(), "expected a text, found an int"},
        BadDocCase{"BinaryForText", Doc().Array(1).Raw(Unhex("c40131")).Bytes(), "expected a text, found a binary"},
        BadDocCase{"MapForRecord", Doc().Map(1).Pack(0).Str("x").Bytes(), "expected an array, found a map"},
        BadDocCase{"NilDocument", Doc().Nil().Bytes(), "nil document"}, BadDocCase{"Empty", "", "truncated document"},
        BadDocCase{"TruncatedText", Unhex("92a5616263"), "truncated document"},
        BadDocCase{"TruncatedArray", Unhex("93c001"), "truncated document"},
        BadDocCase{"HostileArrayHeader", Unhex("ddffffffff"), "truncated document"},
        BadDocCase{"TrailingBytes", Doc().Array(0).Pack(1).Bytes(), "1 bytes after the document"},
        BadDocCase{"NeverUsedByte",
                   Doc().Array(9).Nil().Pack(1).Pack(1).Pack(1).Pack(1).Pack(1).Pack(1).Pack(1).Raw("\xc1").Bytes(),
                   "invalid MessagePack byte"},
        BadDocCase{"NilDateTime", Doc().Array(1).Nil().Bytes(),
                   "UserTimeDataMpo[0]: nil where a date-time was expected", true},
        BadDocCase{"IntForDateTime", Doc().Array(1).Pack(1).Bytes(), "expected a timestamp, found an int", true},
        BadDocCase{"ForeignExtension", Doc().Array(1).Raw(Unhex("d60500000001")).Bytes(), "expected a timestamp", true},
        BadDocCase{"NanosecondsTooLarge", Doc().Array(1).Raw(Unhex("c70cff3b9aca000000000000000000")).Bytes(),
                   "nanoseconds >= 1e9", true},
        BadDocCase{"BeyondYear9999", Doc().Array(1).Raw(Unhex("c70cff00000000000000e8d4a51000")).Bytes(),
                   "outside 0001-01-01..9999-12-31", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordCodecTest, IntsAtTheRangeEndsDecodeInAnyForm) {
    // The decoder has to accept any integer form whose value fits, even a wasteful one: the last
    // case spends eight bytes on 42.
    const struct {
        const char* hex;
        int value;
    } cases[] = {
        {"7f", 127},
        {"e0", -32},
        {"cc80", 128},
        {"cdffff", 65535},
        {"ce7fffffff", std::numeric_limits<int>::max()},
        {"cf000000007fffffff", std::numeric_limits<int>::max()},
        {"d080", -128},
        {"d18000", -32768},
        {"d280000000", std::numeric_limits<int>::min()},
        {"d3ffffffff80000000", std::numeric_limits<int>::min()},
        {"d3000000000000002a", 42},
    };
    for (const auto& c : cases) {
        // 91 opens an array of one element, so the listed bytes become the record's only value.
        const auto judge = Decode<UserProperty::PointJudgeMpo>(Unhex(std::string("91") + c.hex));
        EXPECT_EQ(judge.isPointUseable, c.value) << c.hex;
    }
}

TEST(RecordCodecTest, EncodesIntsInTheShortestForm) {
    // The values sit just at or past the limit of a form: 127 still fits in one byte and 128 does
    // not, and -33 is just below the -32 that one byte can hold.
    const struct {
        int value;
        const char* hex;
    } cases[] = {{0, "00"},  {127, "7f"},   {128, "cc80"},         {65536, "ce00010000"},
                 {-1, "ff"}, {-33, "d0df"}, {-32769, "d2ffff7fff"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Encode(UserProperty::PointJudgeMpo{c.value})), std::string("91") + c.hex) << c.value;
    }
}

TEST(RecordCodecTest, TheThreeTimestampFormsGiveOneInstant) {
    // 2026-01-01T00:00:00Z = 1767225600 s.
    const char* forms[] = {"d6ff6955b900", "d7ff000000006955b900",
                           "c70cff000000000000000069"
                           "55b900"};
    for (const char* form : forms) {
        const auto times = Decode<UserTimeDataMpo>(Unhex(std::string("91") + form));
        EXPECT_EQ(times.game_out_datetime, Instant::FromUnix(1767225600)) << form;
        EXPECT_EQ(times.game_out_datetime.ToIsoString(), "2026-01-01T00:00:00Z");
    }
    // With nanoseconds: the 64- and 96-bit forms agree too.
    const uint64_t data64 = uint64_t{500} << 34 | 1767225600u;
    std::string form64 = "d7ff";
    // MessagePack is big-endian, so the highest byte goes first.
    for (int shift = 56; shift >= 0; shift -= 8)
        form64 += Hex(std::string(1, static_cast<char>(data64 >> shift & 0xff)));
    EXPECT_EQ(Decode<UserTimeDataMpo>(Unhex("91" + form64)).game_out_datetime,
              Decode<UserTimeDataMpo>(Unhex("91c70cff000001f4000000006955b900")).game_out_datetime);
}

TEST(RecordCodecTest, EncodesTimestampsInTheSmallestForm) {
    UserRegisterMpo record;
    record.insert_datetime = Instant::FromUnix(1767225600);
    // 92 is the array of two and c0 the absent text. Seconds that fit in 32 bits, with no
    // fraction, need just the four-byte form.
    EXPECT_EQ(Hex(Encode(record)), "92c0d6ff6955b900");
    record.insert_datetime = Instant::FromUnix(1767225600, 500);
    EXPECT_EQ(Hex(Encode(record)), "92c0d7ff000007d06955b900");
    record.insert_datetime = Instant(); // the zero date-time lies before 1970
    // Negative seconds fit only the twelve-byte form: fffffff1886e0900 is -62135596800 in two's
    // complement.
    EXPECT_EQ(Hex(Encode(record)), "92c0c70cff00000000fffffff1886e0900");
    EXPECT_TRUE(Decode<UserRegisterMpo>(Encode(record)).insert_datetime.IsZero());
}

TEST(RecordCodecTest, NestingBeyondTheLimitFailsWithoutOverflowingTheStack) {
    // An extra element of a million nested arrays: skipping it must stop at the limit.
    std::string deep = Unhex("98c0c0c0c0c0c0c0") + std::string(1000000, '\x91') + "\xc0";
    EXPECT_NE(DecodeErrorOf([&] { Decode<MstListMpo>(deep); }).find("nesting deeper than 64 levels"),
              std::string::npos);
    EXPECT_NE(DecodeErrorOf([&] { ToJson(deep); }).find("nesting deeper than 64 levels"), std::string::npos);

    // Within the limit the same shape decodes.
    std::string shallow = Unhex("98c0c0c0c0c0c0c0") + std::string(kMaxNestingDepth - 1, '\x91') + "\xc0";
    EXPECT_EQ(Decode<MstListMpo>(shallow), MstListMpo{});
    EXPECT_NO_THROW(ToJson(shallow));
}

TEST(RecordCodecTest, ToJsonOfNestedMapKeysStaysSmall) {
    // Each map's only key is the next map: shown uncut, every level would escape the level below once more
    // and double its text.
    const std::string nested = std::string(60, '\x81') + std::string(61, '\xc0');
    const std::string json = ToJson(nested);
    EXPECT_LT(json.size(), 1000u);
    // The expected ending is 10 bytes long, three for the ellipsis and seven for the rest, so it
    // must be the very end: the outermost key was cut.
    EXPECT_EQ(json.rfind("\u2026\":null}"), json.size() - 10) << json;
}

TEST(RecordCodecTest, EveryTruncationOfADocumentFailsCleanly) {
    const std::string full = Encode(RecordSamples::SampleMaker().Make<UserDataMpo>());
    // Covers each proper prefix, the empty one included. A document cut off must fail, unlike a
    // shorter array, whose missing members become zero.
    for (size_t n = 0; n < full.size(); ++n) {
        EXPECT_THROW(Decode<UserDataMpo>(full.substr(0, n)), RecordDecodeError) << n;
        EXPECT_THROW(ToJson(full.substr(0, n)), RecordDecodeError) << n;
    }
}

TEST(RecordCodecTest, ErrorsNameThePathToTheFailingValue) {
    Doc doc;
    // The bytes are 97 c0 92 92 01 02 99 01 02 03 c0, so the offending nil is at offset 10. The
    // document ends there, but the nil is reported before the missing rest matters.
    doc.Array(7).Nil().Array(2).Array(2).Pack(1).Pack(2).Array(9).Pack(1).Pack(2).Pack(3).Nil();
    const std::string error = DecodeErrorOf([&] { Decode<MstListMpo>(doc.Bytes()); });
    EXPECT_EQ(error, "MstListMpo[1] > List[1] > CupMstDataMpo[3]: nil where an int was expected (offset 10)");
}

TEST(RecordCodecTest, NilDocumentIsAnAbsentRecord) {
    // DecodeOptional accepts the nil document that Decode rejects, while an empty array still
    // gives a record that is present.
    EXPECT_FALSE(DecodeOptional<PropertyDataMpo>("\xc0").has_value());
    EXPECT_EQ(Encode(std::optional<PropertyDataMpo>()), "\xc0");
    EXPECT_TRUE(DecodeOptional<PropertyDataMpo>(Doc().Array(0).Bytes()).has_value());
}

TEST(RecordCodecTest, AdInfoesRoundTripKeepsOnlyWhatTravels) {
    AdInfoesMpo rules;
    rules.ver = 7;
    // This entry also sets ver, app_ver and language, which have no key on the wire, so they must
    // come back as defaults.
    AdInfoMpo first;
    first.ver = 3;
    first.app_ver = "1.2.0";
    first.spot = 1;
    first.type = -1;
    first.percent = 30;
    first.language = "Japanese";
    AdInfoMpo second;
    second.spot = 4;
    second.type = 2;
    second.percent = 100;
    rules.AdInfoes = {{first, std::nullopt, second}};

    const std::string bytes = Encode(rules);
    // 92 is the outer array and 93 the list of three. Each rule is 93 followed by spot, type and
    // percent, so 01 ff 1e is 1, -1 and 30; c0 is the absent entry and the final 07 is ver.
    EXPECT_EQ(Hex(bytes), "929393"
                          "01ff1e"
                          "c0"
                          "93040264"
                          "07");
    const auto back = Decode<AdInfoesMpo>(bytes);
    EXPECT_EQ(back.ver, 7);
    ASSERT_TRUE(back.AdInfoes.has_value());
    ASSERT_EQ(back.AdInfoes->size(), 3u);
    const AdInfoMpo& rule = *(*back.AdInfoes)[0];
    EXPECT_EQ(rule.spot, 1);
    EXPECT_EQ(rule.type, -1);
    EXPECT_EQ(rule.percent, 30);
    EXPECT_EQ(rule.ver, 0);
    EXPECT_FALSE(rule.app_ver.has_value());
    EXPECT_FALSE(rule.language.has_value());
    EXPECT_FALSE((*back.AdInfoes)[1].has_value());
    // Compares equal as a whole because second sets just the three members that travel.
    EXPECT_EQ(*(*back.AdInfoes)[2], second);
}

// Every record and list type: a populated value survives encoding, decoding and re-encoding.
template <class T>
class RecordRoundTripTest : public testing::Test {};

// Turns each table entry into a comma and its type, ignoring the name. The expansion therefore
// starts with a comma, which is why the list needs a first type written out.
#define TOSSWAY_TYPE_ARG(Type, Name) , Type
using AllRecordTypes =
    testing::Types<UserRegisterMpo TOSSWAY_RECORD_TYPES(TOSSWAY_TYPE_ARG) TOSSWAY_RECORD_LIST_TYPES(TOSSWAY_TYPE_ARG)>;
#undef TOSSWAY_TYPE_ARG
TYPED_TEST_SUITE(RecordRoundTripTest, AllRecordTypes);

TYPED_TEST(RecordRoundTripTest, PopulatedValueSurvives) {
    RecordSamples::SampleMaker maker(3);
    const TypeParam value = maker.Make<TypeParam>();
    // A sample equal to the default would pass the round trip even if the codec dropped its
    // members.
    ASSERT_NE(value, TypeParam{});
    const std::string bytes = Encode(value);
    const TypeParam back = Decode<TypeParam>(bytes);
    EXPECT_EQ(back, value);
    // Encoding again also catches a difference that the type's own comparison might not see.
    EXPECT_EQ(Encode(back), bytes);
    if constexpr (WireRecord<TypeParam>) {
        // The members are declared in key order, so reading a struct is reading its wire layout.
        const TypeParam probe{};
        std::vector<const char*> addresses;
        // Members() yields a tuple of member pointers, and the fold appends their addresses in
        // tuple order, which is_sorted then compares with the declaration order.
        std::apply([&](auto... m) { (addresses.push_back(reinterpret_cast<const char*>(&(probe.*m))), ...); },
                   TypeParam::Members());
        EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));
        // Without this, a member with a key but no entry in Members() would go unnoticed.
        EXPECT_EQ(addresses.size(), TypeParam::kKeys.size());
    }
}

TEST(RecordCodecTest, ToJsonOfARepresentativeRecord) {
    UserDataMpo user;
    user.cupTblMpoList = {{StageObje::CupTblDataMpo{1, 12}, std::nullopt}};
    user.propertyData = PropertyDataMpo{"1.00000000E005", 5, 0, 0, 0, 0, 0, 0};
    user.propertyData->game_point = "1.00000000E005";
    // Creates a list that is present but empty, which must show as [] where an absent one shows as
    // null.
    user.ballTblList.emplace();
    user.throwPositionTblMpoList = {{StageObje::ThrowPositionTblDataMpo{1, "1.25"}}};
    // A record shows as an array without member names, so the positions are its keys: the cup list
    // at 1, the throw positions at 4, the empty ball list at 5 and the property at 6.
    EXPECT_EQ(ToJson(Encode(user)),
              R"([null,[[1,12],null],null,null,[[1,"1.25"]],[],["1.00000000E005",5,0,0,0,0,0,0],null])");

    UserTimeDataMpo times;
    times.now_datetime = Instant::FromUnix(1767225600, 250000000);
    EXPECT_EQ(
        ToJson(Encode(times)),
        R"(["0001-01-01T00:00:00Z","0001-01-01T00:00:00Z","0001-01-01T00:00:00Z","2026-01-01T00:00:00.250000000Z",)"
        R"("0001-01-01T00:00:00Z","0001-01-01T00:00:00Z","0001-01-01T00:00:00Z"])");
    EXPECT_EQ(ToJson(Encode(UserRegisterMpo{"カップφ", Instant::FromUnix(0)})),
              R"(["カップφ","1970-01-01T00:00:00Z"])");
}

TEST(RecordCodecTest, ToJsonShowsAnyDocument) {
    Doc doc;
    doc.Map(4)
        .Str("a")
        .Pack(1.5)
        .Pack(7)
        .Pack(false)
        .Str("bin")
        .Raw(Unhex("c403010203"))
        .Str("ext")
        .Raw(Unhex("d5050102"));
    // JSON keys must be text, so the int 7 becomes "7". Binary data shows as Base64, 01 02 03 as
    // "AQID", and an extension as its type followed by its data in Base64.
    EXPECT_EQ(ToJson(doc.Bytes()), R"({"a":1.5,"7":false,"bin":"AQID","ext":[5,"AQI="]})");
    EXPECT_EQ(ToJson(Unhex("a2ff41")), "\"\xEF\xBF\xBD"
                                       "A\""); // invalid UTF-8 is replaced
    // The 32-bit limit belongs to record members; here the full unsigned value is printed.
    EXPECT_EQ(ToJson(Unhex("cfffffffffffffffff")), "18446744073709551615");
    // An array used as a key is written as its own JSON text.
    EXPECT_EQ(ToJson(Unhex("81920102a178")), R"({"[1,2]":"x"})");
    // An array of two with one element, then a second document after the first: both are refused,
    // as Decode would.
    EXPECT_THROW(ToJson(Unhex("9200")), RecordDecodeError);
    EXPECT_THROW(ToJson(Unhex("c0c0")), RecordDecodeError);
}

} // namespace
