#pragma once
// The process's one random generator. Every random draw of the game goes through it, so a headless run seeded
// with --seed repeats exactly. The algorithm (xoshiro256**, seeded through splitmix64) and the range mappings are
// our own, so results do not change with the standard library.
#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t NextUInt64();
    static int Range(int minInclusive, int maxExclusive); // minInclusive when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value(); // [0, 1]
};

} // namespace Engine
