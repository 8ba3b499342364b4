/*
 * Turns three strip positions into a window and values it by pure functions. Cells are numbered
 * reel by reel from the top, so 0 to 2 are the first reel. Every line or way is judged through
 * that numbering.
 */
#include "cycle/gewinnplan.h"

#include <algorithm>
#include <span>

namespace plenvik {
namespace {

using enum WalzenSymbol;
using WalzenStreifen = std::array<WalzenSymbol, streifenlaenge>;

constexpr std::array<WalzenStreifen, walzen> streifen{{
    {lat, lat, lat, w200, w80, w20, w30, w50, w100, w20,  x,    w30,
     w20, w30, w40, w160, w20, w20, x,   w50, w30,  w160, w200, w50},
    {lat,  lat, lat, x,   w160, w50, w20, w30, w50, w30, w160, w100,
     w200, w20, w20, w30, w30,  w20, w20, x,   w80, w20, w30,  w40},
    {lat, lat, lat, w20, w30, w50, w30, w30, w100, w160, w40, w200,
     w50, w80, w30, w30, w20, w80, x,   w30, w80,  x,    w20, w20},
}};

struct Wertsymbol {
    WalzenSymbol symbol;
    int wert;
};

// "lat" and "x" have no value of their own. gekappt also uses this list, as the amounts that stay
// whole.
constexpr std::array<Wertsymbol, 8> wertsymbole{
    {{w20, 20}, {w30, 30}, {w40, 40}, {w50, 50}, {w80, 80}, {w100, 100}, {w160, 160}, {w200, 200}}};

}  // namespace

WalzenFenster walzen_fenster(const std::array<int, walzen>& pos) {
    WalzenFenster fenster{};
    for (int zelle = 0; zelle < zellen; ++zelle) {
        const int walze = zelle / reihen;
        // The strip is a ring: position 23 on the first reel shows w50, then indices 0 and 1, both
        // "lat". Positions must not be negative.
        fenster[zelle] = streifen[walze][(pos[walze] + zelle % reihen) % streifenlaenge];
    }
    return fenster;
}

// "lat, lat, w50" pays 50, while "lat, w20, w30" pays nothing, since no single value fits all
// three cells.
int gewinn(const WalzenFenster& fenster, const Weg& weg) {
    int summe = 0;
    for (const Wertsymbol& gesucht : wertsymbole) {
        const auto passt = [&](int zelle) {
            return fenster[zelle] == gesucht.symbol || fenster[zelle] == lat;
        };
        summe += std::ranges::all_of(weg, passt) ? gesucht.wert : 0;
    }
    return summe;
}

bool zeigt_nur(const WalzenFenster& fenster, const Weg& weg, WalzenSymbol symbol) {
    return std::ranges::all_of(weg, [&](int zelle) { return fenster[zelle] == symbol; });
}

bool ist_latinum_vollbild(const WalzenFenster& fenster) {
    return std::ranges::count(fenster, lat) == zellen;
}

int xe_spiele(const WalzenFenster& fenster) {
    const auto lauter_x = [&](const Weg& weg) { return zeigt_nur(fenster, weg, x); };
    // The middle row is also one of `alle_wege`, so it must be tested first or it would give only
    // 10.
    if (lauter_x(gewinnlinien.front())) {
        return 15;
    }
    return std::ranges::any_of(alle_wege, lauter_x) ? 10 : 0;
}

int gekappt(int gewinn) {
    if (std::ranges::find(wertsymbole, gewinn, &Wertsymbol::wert) != wertsymbole.end()) {
        return gewinn;
    }
    // 160 is no cap: a win of 180 leaves 100.
    for (const int kappe : {200, 100, 80, 50}) {
        if (gewinn > kappe) {
            return kappe;
        }
    }
    return gewinn;
}

}  // namespace plenvik
