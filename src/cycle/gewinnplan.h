#pragma once

#include <array>

#include "shell/walzen_symbol.h"

/// What a window is worth. Nothing here knows the machine's state.
namespace plenvik {

inline constexpr int streifenlaenge = 24;

/// The window that the reels show with these strip indices in their top row.
WalzenFenster walzen_fenster(const std::array<int, walzen>& pos);

/// One cell of each reel.
using Weg = std::array<int, walzen>;

/// Middle, top, bottom, and the diagonals down and up, in the order in which they are paid.
inline constexpr std::array<Weg, 5> gewinnlinien{{{1, 4, 7}, {0, 3, 6}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}}};

/// All ways through the window; reel 3 changes fastest.
inline constexpr std::array<Weg, 27> alle_wege = [] {
    std::array<Weg, 27> wege{};
    for (int i = 0; i < 27; ++i) {
        wege.at(i) = {i / 9, reihen + i / 3 % 3, 2 * reihen + i % 3};
    }
    return wege;
}();

/// What a line or way pays. "lat" stands in for every value, so three of them pay all eight.
int gewinn(const WalzenFenster& fenster, const Weg& weg);

bool zeigt_nur(const WalzenFenster& fenster, const Weg& weg, WalzenSymbol symbol);

bool ist_latinum_vollbild(const WalzenFenster& fenster);

/// 10 for an "x" on every reel, 15 if they fill the middle row, else 0.
int xe_spiele(const WalzenFenster& fenster);

/// The part of a win that goes to a ladder. The rest is paid at once.
int gekappt(int gewinn);

}  // namespace plenvik
