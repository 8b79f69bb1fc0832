#include "presentation/DoubleExtensions.h"

#include "engine/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Built on first use and kept for the life of the process; never changes afterwards.
const std::vector<std::string>& unitStringList() {
    static const std::vector<std::string> list = [] {
        constexpr std::string_view alphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::vector<std::string> units;
        units.reserve(1 + 27 * 26);
        units.emplace_back();
        for (char first : alphabet) {
            for (char second : alphabet.substr(1)) {
                std::string unit;
                if (first != ' ') unit += first;
                unit += second;
                units.push_back(std::move(unit));
            }
        }
        return units;
    }();
    return list;
}

} // namespace

const std::string& DoubleExtensions::GetUnitStringList(int level) {
    static const std::string none;
    const auto& units = unitStringList();
    if (level < 0 || level >= static_cast<int>(units.size())) return none;
    return units[static_cast<std::size_t>(level)];
}

int DoubleExtensions::UnitStringCount() { return static_cast<int>(unitStringList().size()); }

std::string DoubleExtensions::ToReadableString(double checkValue) {
    if (!(checkValue > 0)) return "0";
    if (checkValue <= 1000) return Engine::Format::Int(static_cast<int>(checkValue));
    if (std::isinf(checkValue)) return "∞";

    // "d.ddddEeee": the mantissa is the first six characters, the exponent the three from position 7.
    const std::string text = Engine::Format::Double(checkValue, "0.0000E000");
    float mantissa = 0;
    int exponent = 0;
    if (text.size() < 10 || std::from_chars(text.data(), text.data() + 6, mantissa).ec != std::errc() ||
        std::from_chars(text.data() + 7, text.data() + 10, exponent).ec != std::errc())
        return text; // unreachable for a finite amount above 1000; kept so a bad text is never indexed past
    for (int i = 0; i < exponent % 3; ++i) mantissa *= 10.0f;
    return Engine::Format::Float(mantissa, "###.##") + GetUnitStringList(exponent / 3);
}
