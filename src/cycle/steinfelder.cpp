#include "cycle/steinfelder.h"

#include <algorithm>
#include <utility>

namespace plenvik {
namespace {

using Linie = std::array<int, 3>;

/// Rows, columns, diagonals: the order in which they are tested.
constexpr std::array<Linie, 8> linien{
    {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}}};

/// The rung at which a full line enters a ladder.
struct Preis {
    int wert;
    Schritt treffer;
};

/// All in which the two fields differ. It only refers to the state, so each step holds a copy.
struct Feld {
    SteinFeld& steine;
    FeldLampen& lampen;
    WalzenSymbol symbol;
    int& missionszaehler;
    bool symbole_blinken;  ///< The symbol that set a stone blinks until the next spin.
    Schritt steine_setzen;
    Schritt nach_dem_setzen;
    Schritt linien_pruefen;
    Preis (*preis)(const AutomatZustand&);
};

Preis lat_3er_lohn(const AutomatZustand& z) {
    if (z.display_lat <= 10 || z.gs_sonderspiele > 0) {
        return {4000, einstieg::aussp_oben_treffer_rechts};
    }
    return {11, einstieg::aussp_oben_treffer_links};
}

Preis xe_3er_lohn(const AutomatZustand&) {
    return {2001, einstieg::aussp_oben_treffer_rechts};
}

bool ist_voll(const SteinFeld& feld, const Linie& linie) {
    return std::ranges::all_of(linie, [&](int zelle) { return feld[zelle]; });
}

/// Like `nur_wenn`, but the first test of a routine takes four takte more when it fails.
void pruefe(Folge& folge, bool erste, int schritte, Bedingung bedingung) {
    if (erste) {
        const Schritt treffer = folge.hier() + 5;
        folge.gehe_zu_wenn(treffer, std::move(bedingung)).warte(3).gehe_zu(treffer + schritte);
    } else {
        folge.nur_wenn(schritte, std::move(bedingung));
    }
}

void stein_setzen(Folge& folge, AutomatZustand& z, Feld feld, int im_fenster) {
    // The window counts reel by reel, the field row by row.
    const int zelle = im_fenster % reihen * walzen + im_fenster / reihen;
    pruefe(folge, im_fenster == 0, 4,
           [=, &z] { return z.w[im_fenster] == feld.symbol && !feld.steine[zelle]; });
    folge
        .beginne_mit([=, &z] {
            z.s_latinum_feld.play();
            feld.steine[zelle] = true;
            ++feld.missionszaehler;
            z.xe_blinken[im_fenster] |= feld.symbole_blinken;
        })
        .blinke(3, [=](bool hell) { feld.lampen[zelle].set(hell); })
        .warte(1);
}

void steine_setzen(Ablauf& ablauf, AutomatZustand& z, Feld feld) {
    Folge folge = ablauf.ab(feld.steine_setzen);
    if (feld.symbole_blinken) {
        folge.beginne_mit([&] { z.blinken = true; });
    }
    for (int zelle = 0; zelle < zellen; ++zelle) {
        stein_setzen(folge, z, feld, zelle);
    }
    folge.gehe_zu(feld.nach_dem_setzen);
}

void zeige_linie(Feld feld, const Linie& linie, bool hell) {
    for (const int zelle : linie) {
        feld.lampen[zelle].set(hell);
    }
}

void linie_belohnen(Ablauf& ablauf, AutomatZustand& z, Feld feld, const Linie& linie) {
    for (const int zelle : linie) {
        feld.steine[zelle] = false;
    }
    zeige_linie(feld, linie, false);
    const Preis preis = feld.preis(z);
    z.risiko_vorgabe = preis.wert;
    ablauf.gehe_zu(preis.treffer);
}

/// Only the first full line is awarded; another one waits for a later idle pass. The last line blinks
/// one takt longer than the others, and so ends dark.
void linien_pruefen(Ablauf& ablauf, AutomatZustand& z, Feld feld) {
    Folge folge = ablauf.ab(feld.linien_pruefen);
    for (const Linie& linie : linien) {
        const int blinktakte = linie == linien.back() ? 9 : 8;
        const auto blinken = [=](bool hell) { zeige_linie(feld, linie, hell); };
        pruefe(folge, linie == linien.front(), blinktakte + 1, [=] { return ist_voll(feld.steine, linie); });
        folge.beginne_mit([&] { z.s_lat_3er.play(); })
            .blinke(blinktakte, blinken, Zuerst::dunkel)
            .schritt([=, &ablauf, &z] { linie_belohnen(ablauf, z, feld, linie); });
    }
    folge.gehe_zu(einstieg::leerlauf);
}

}  // namespace

bool hat_volle_linie(const SteinFeld& feld) {
    return std::ranges::any_of(linien, [&](const Linie& linie) { return ist_voll(feld, linie); });
}

void steinfelder(Ablauf& ablauf, AutomatZustand& z) {
    const Feld latinum{.steine = z.spiel_lat,
                       .lampen = z.spiel_lat_on,
                       .symbol = WalzenSymbol::lat,
                       .missionszaehler = z.miss_lat_steine,
                       .symbole_blinken = false,
                       .steine_setzen = einstieg::lat_steine_setzen,
                       .nach_dem_setzen = einstieg::xe_feld_pruefen,
                       .linien_pruefen = einstieg::lat_3er_pruefen,
                       .preis = lat_3er_lohn};
    const Feld xe{.steine = z.spiel_xe,
                  .lampen = z.spiel_xe_on,
                  .symbol = WalzenSymbol::x,
                  .missionszaehler = z.miss_xe_steine,
                  .symbole_blinken = true,
                  .steine_setzen = einstieg::xe_steine_setzen,
                  .nach_dem_setzen = einstieg::gewinn_verteilen,
                  .linien_pruefen = einstieg::xe_3er_pruefen,
                  .preis = xe_3er_lohn};
    for (const Feld& feld : {latinum, xe}) {
        steine_setzen(ablauf, z, feld);
        linien_pruefen(ablauf, z, feld);
    }
}

}  // namespace plenvik
