// ToReadableString over amounts spread from 1 to 1E308, beside one snprintf("%.4E") of the same amounts.
// The readable text should cost no more than three such snprintf calls.
#include "presentation/DoubleExtensions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The fixed seed and the shared static vector give both benchmarks the same amounts; each fetches
// them before its loop, so building them is not timed.
const std::vector<double>& Amounts() {
    static const std::vector<double> amounts = [] {
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> exponent(0.0, 308.0);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::vector<double> v(4096);
        // Flooring the exponent picks a whole decade, so small and huge amounts are equally
        // likely: 5.7 with mantissa 3.2 gives 3.2E5.
        for (double& x : v) x = std::min(mantissa(rng) * std::pow(10.0, std::floor(exponent(rng))), 1.79E308);
        return v;
    }();
    return amounts;
}

void BM_ToReadableString(benchmark::State& state) {
    const auto& amounts = Amounts();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index (4096 & 4095 is 0) and works only while the vector's size is
        // the power of two 4096.
        std::string text = DoubleExtensions::ToReadableString(amounts[i++ & 4095]);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ToReadableString);

void BM_Snprintf4E(benchmark::State& state) {
    const auto& amounts = Amounts();
    std::size_t i = 0;
    char buf[64];
    for (auto _ : state) {
        int n = std::snprintf(buf, sizeof buf, "%.4E", amounts[i++ & 4095]);
        benchmark::DoNotOptimize(n);
        // Keeps the written characters observable too, not just the returned length.
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Snprintf4E);

} // namespace

BENCHMARK_MAIN();
