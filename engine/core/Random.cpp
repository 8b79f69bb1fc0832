/*
 * Keeps one 256-bit state that every draw advances: InitState fills it, NextUInt64 steps it, and
 * the range functions map its output. A draw before any InitState seeds with 1, so unseeded runs
 * repeat too.
 */
#include "engine/core/Random.h"

namespace Engine {
namespace {

std::uint64_t state[4];
bool seeded = false;

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

void Random::InitState(std::uint64_t seed) {
    for (auto& s : state) s = SplitMix(seed);
    seeded = true;
}

std::uint64_t Random::NextUInt64() {
    if (!seeded) InitState(1);
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, because -2000000000 to 2000000000 spans 4000000000, more than an
    // int holds.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span, so each remainder is equally likely below it; an integer draw
    // may therefore advance the state more than once.
    std::uint64_t r;
    do r = NextUInt64();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

// The top 24 bits give 0 to 16777215; dividing by 16777215 makes both 0 and 1 reachable.
float Random::Value() { return static_cast<float>((NextUInt64() >> 40) * (1.0 / 16777215.0)); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace Engine
