#pragma once

#include <array>
#include <string_view>

#include "assets/layout.h"

namespace plenvik {

/// In the order of `layout::symbol_codes`.
enum class WalzenSymbol { lat, x, w20, w30, w40, w50, w80, w100, w160, w200 };

constexpr std::string_view symbol_code(WalzenSymbol symbol) {
    return layout::symbol_codes.at(static_cast<std::size_t>(symbol));
}

inline constexpr int walzen = 3;
inline constexpr int reihen = 3;
inline constexpr int zellen = walzen * reihen;

/// The visible symbols, reel by reel from the top: cells 0 to 2 are reel 1.
using WalzenFenster = std::array<WalzenSymbol, zellen>;

/// The stones of a 3x3 field, row by row from the left: cells 0 to 2 are the top row.
using SteinFeld = std::array<bool, zellen>;

}  // namespace plenvik
