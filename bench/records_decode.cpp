// Decoding the master-data answer (MstListMpo, 276 rows) straight into the records, beside msgpack-cxx's own
// unpack of the same bytes into its object tree (which still leaves every field to be read out), and beside
// that unpack followed by the conversion of the tree into the same records (decoding through the tree).
// The texts are those of the game's master data, Japanese and English together: most fit inside the record
// (Text::kInlineCapacity), a few need the heap. The short variants use texts of at most 15 bytes, to show the
// codec's cost apart from the copying of texts.

#include <benchmark/benchmark.h>

#include <msgpack.hpp>
#include <string>

#include "net/records/RecordCodec.h"

namespace {

using namespace TosswayWebAPI::ServerShared;

bool shortTexts = false;

std::string Multi(const std::string& jp, const std::string& en, int i) {
    if (shortTexts) return "n" + std::to_string(i);
    return jp + std::to_string(i) + "φ" + en + " " + std::to_string(i);
}

MstData::MstListMpo RealisticMasterData() {
    MstData::MstListMpo mst;
    auto& missions = mst.missionMstMpoList.emplace();
    for (int i = 1; i <= 60; ++i) {
        // Every tenth description is longer than a record keeps inline, as the longest of the game's own are.
        const std::string des = i % 10 == 0 ? Multi("ポイントブーストを2回使おう", "Use the point boost twice", i)
                                            : Multi("カップにボールを入れる", "Put balls into the cup", i);
        missions.push_back(Mission::MissionMstDataMpo{i, i % 6 + 1, i * 25, i % 4, 10 + i,
                                                      Multi("ボールを投げよう", "Throw balls", i), des});
    }
    auto& cups = mst.cupMstMpoList.emplace();
    for (int i = 1; i <= 20; ++i) {
        cups.push_back(StageObje::CupMstDataMpo{i, 100 + i * 5, i * 1000, 115, Multi("カップ", "Cup", i), 100 + i,
                                                10 + i, std::to_string(i) + ".00000000E00" + std::to_string(i % 10),
                                                Multi("リビングルーム", "Living room", i)});
    }
    auto& objects = mst.stageObjeMstMpoList.emplace();
    for (int i = 1; i <= 60; ++i)
        objects.push_back(StageObje::StageObjeMstDataMpo{i, (i - 1) / 3 + 1, i * 150, Multi("ソファ", "Sofa", i)});
    auto& decorations = mst.decoObjeMstMpoList.emplace();
    for (int i = 1; i <= 40; ++i)
        decorations.push_back(
            StageObje::DecoObjeMstDataMpo{i, (i - 1) / 2 + 1, 50 + i * 10, Multi("観葉植物", "Plant", i)});
    auto& positions = mst.throwPositionMstMpoList.emplace();
    for (int i = 1; i <= 80; ++i) {
        positions.push_back(StageObje::ThrowPositionMstDataMpo{i, (i - 1) / 4 + 1, (i - 1) % 4 + 1, 100 + i, i % 4 * 10,
                                                               Multi("位置", "Position", i)});
    }
    auto& balls = mst.ballMstList.emplace();
    for (int i = 1; i <= 12; ++i) {
        balls.push_back(Ball::BallMstDataMpo{i, Multi("テニスボール", "Tennis ball", i), 100 + i, 100 + 10 * i, i * 30,
                                             i % 3 == 0, std::to_string(i) + ".50000000E00" + std::to_string(i % 10)});
    }
    auto& skills = mst.skillMstDataList.emplace();
    for (int i = 1; i <= 4; ++i)
        skills.push_back(Skill::SkillMstDataMpo{i, "1.00000000E00" + std::to_string(i), 30, 150, 110, 50});
    return mst;
}

std::string MakeBytes(bool shortText) {
    shortTexts = shortText;
    // The real answer carries one more element after the last key, which decoding skips.
    std::string encoded = Encode(RealisticMasterData());
    encoded[0] = static_cast<char>(0x98);
    encoded += "\x91\xa4"
               "next";
    return encoded;
}

const std::string& Bytes(bool shortText = false) {
    static const std::string realistic = MakeBytes(false);
    static const std::string brief = MakeBytes(true);
    return shortText ? brief : realistic;
}

// Decoding through msgpack-cxx's tree: the same rules, read from msgpack::object instead of the bytes.
void FromObject(const msgpack::object& o, int& v) { v = o.as<int>(); }
void FromObject(const msgpack::object& o, Text& v) {
    if (o.is_nil()) {
        v.reset();
    } else {
        v.emplace(std::string_view(o.via.str.ptr, o.via.str.size));
    }
}
template <class U>
void FromObject(const msgpack::object& o, std::optional<U>& v);
template <class E>
void FromObject(const msgpack::object& o, std::vector<E>& v) {
    v.resize(o.via.array.size);
    for (uint32_t i = 0; i < o.via.array.size; ++i) FromObject(o.via.array.ptr[i], v[i]);
}
template <WireRecord R>
void FromObject(const msgpack::object& o, R& v) {
    uint32_t key = 0;
    std::apply([&](auto... m) { ((key < o.via.array.size ? FromObject(o.via.array.ptr[key++], v.*m) : void()), ...); },
               R::Members());
}
template <class U>
void FromObject(const msgpack::object& o, std::optional<U>& v) {
    if (o.is_nil()) {
        v.reset();
    } else {
        FromObject(o, v.emplace());
    }
}

void BM_RecordsDecodeMstList(benchmark::State& state) {
    const std::string& bytes = Bytes(state.range(0) != 0);
    for (auto _ : state) {
        MstData::MstListMpo mst = Decode<MstData::MstListMpo>(bytes);
        benchmark::DoNotOptimize(mst);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["rows"] = 276;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_RecordsDecodeMstList)->ArgName("short")->Arg(0)->Arg(1);

void BM_MsgpackUnpackAndConvertMstList(benchmark::State& state) {
    const std::string& bytes = Bytes(state.range(0) != 0);
    for (auto _ : state) {
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
        MstData::MstListMpo mst;
        FromObject(handle.get(), mst);
        benchmark::DoNotOptimize(mst);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MsgpackUnpackAndConvertMstList)->ArgName("short")->Arg(0)->Arg(1);

void BM_MsgpackUnpackMstList(benchmark::State& state) {
    const std::string& bytes = Bytes(state.range(0) != 0);
    for (auto _ : state) {
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(handle.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MsgpackUnpackMstList)->ArgName("short")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
