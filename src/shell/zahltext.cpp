/*
 * Converts through std::to_chars and std::from_chars, which ignore the locale.
 */
#include "shell/zahltext.h"

#include <array>
#include <charconv>
#include <cmath>

namespace plenvik {
namespace {

// Without stellen, to_chars writes just enough digits to read back exactly; with 2, it writes two
// decimals, so 0.1 becomes 0.10.
template <typename... Stellen>
std::string ohne_exponent(double zahl, Stellen... stellen) {
    std::array<char, 400> puffer;  // Even the largest and the smallest double fit when written out.
    const auto ende = std::to_chars(puffer.begin(), puffer.end(), zahl, std::chars_format::fixed, stellen...);
    return {puffer.data(), ende.ptr};
}

}  // namespace

std::string dezimal(double zahl) {
    return ohne_exponent(zahl);
}

std::string mit_zwei_stellen(double zahl) {
    return ohne_exponent(zahl, 2);
}

std::optional<double> lies_zahl(std::string_view text) {
    double zahl = 0;
    const char* const ende = text.data() + text.size();
    const auto gelesen = std::from_chars(text.data(), ende, zahl);
    // from_chars accepts inf and nan, and stops at the first character it cannot use, such as the
    // comma in 3,5.
    if (gelesen.ec != std::errc() || gelesen.ptr != ende || !std::isfinite(zahl)) {
        return std::nullopt;
    }
    return zahl;
}

}  // namespace plenvik
