#pragma once

// Populated values of every wire record, for round trips, the fuzzer's seeds and the benchmark. Each call
// draws from a counter, so two members never hold the same value and a swapped pair would show.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "net/records/RecordTypes.h"

namespace RecordSamples {

using TosswayWebAPI::ServerShared::Instant;
using TosswayWebAPI::ServerShared::Text;
using TosswayWebAPI::ServerShared::WireRecord;

class SampleMaker {
public:
    explicit SampleMaker(int seed = 1) : next_(seed) {}

    template <class T>
    T Make() {
        T out{};
        Fill(out);
        return out;
    }

    void Fill(int& v) {
        // Cycles through every int form: fixints, 8/16/32-bit, both signs, the range ends.
        const int k = next_++;
        switch (k % 7) {
        case 0:
            v = k % 100;
            break;
        case 1:
            v = -(k % 30) - 1;
            break;
        case 2:
            v = 200 + k;
            break;
        case 3:
            v = 70000 + k;
            break;
        case 4:
            v = -40000 - k;
            break;
        case 5:
            v = std::numeric_limits<int>::max() - k;
            break;
        default:
            v = std::numeric_limits<int>::min() + k;
            break;
        }
    }
    void Fill(Text& v) {
        // Empty, short, and longer than a text keeps inside the record.
        const int k = next_++;
        if (k % 5 == 0) {
            v = "";
        } else if (k % 5 == 1) {
            v = "カップ" + std::to_string(k) + "φCup " + std::to_string(k) + "φ杯子" + std::to_string(k);
        } else if (k % 5 == 3) {
            v = "リビングルームのソファ" + std::to_string(k) + "φThe sofa in the living room " + std::to_string(k);
        } else {
            v = "t" + std::to_string(k);
        }
    }
    void Fill(Instant& v) {
        // The three timestamp forms: 32-bit (whole seconds), 64-bit (with nanoseconds), 96-bit (before 1970).
        const int k = next_++;
        switch (k % 3) {
        case 0:
            v = Instant::FromUnix(1767225600 + k);
            break;
        case 1:
            v = Instant::FromUnix(1767225600 + k, static_cast<uint32_t>(k) * 1000u + 7u);
            break;
        default:
            v = Instant::FromUnix(-86400LL * 365 * 100 - k, static_cast<uint32_t>(k));
            break;
        }
    }
    template <WireRecord R>
    void Fill(R& v) {
        std::apply([&](auto... member) { (Fill(v.*member), ...); }, R::Members());
    }
    template <class R>
    void Fill(std::optional<R>& v) {
        v.emplace();
        Fill(*v);
    }
    // Two entries and an absent one, so nil list entries travel too.
    template <class R>
    void Fill(std::vector<std::optional<R>>& v) {
        v.resize(3);
        Fill(v[0]);
        Fill(v[2]);
    }

private:
    int next_;
};

} // namespace RecordSamples
