/*
 * Works out what a stopped spin has won and hands it on. The chain reads the window into `w` and
 * looks for a full screen, special games and an Xe award before it goes through the lines; each of
 * these may leave for another entry. Wins gather in `risk_v`, while `risiko_vorgabe` holds the
 * line being shown. After the cap the rest goes to a ladder or the machine returns to idle.
 * gewinne_blinken_3 runs beside the chain and only reads its marks.
 */
#include "cycle/auswertung.h"

#include <algorithm>
#include <utility>

#include "cycle/gewinnplan.h"

namespace plenvik {
namespace {

constexpr int latinum_je_linie = 5;
constexpr int takte_einer_linie = 9;

void fenster_lesen(Ablauf& ablauf, AutomatZustand& z) {
    z.w = walzen_fenster(z.pos);
    // The line checks add to these amounts, so what the last spin left must go first.
    z.risk_v = z.risiko_vorgabe = z.risiko_lat = 0;
    z.gewinn_blinken = {};
    // Tested before the special games, so a full screen does not use one up.
    if (ist_latinum_vollbild(z.w)) {
        // Five lines of 5 games each make 25.
        z.risiko_lat = latinum_je_linie * static_cast<int>(gewinnlinien.size());
        z.gewinn_blinken.fill(true);
        z.blinken = true;
        ablauf.gehe_zu(einstieg::lat_vollbild);
    } else if (z.sonderspiele > 0) {
        z.sonderspiele -= 1;
        ablauf.gehe_zu(einstieg::sonder_xlat);
    }
}

void xe_spiel_pruefen(Ablauf& ablauf, AutomatZustand& z) {
    z.x_vorgabe = xe_spiele(z.w);
    if (z.x_vorgabe > 0) {
        // Marks every "x" in the window, not just those on the winning way.
        std::ranges::transform(z.w, z.xe_blinken.begin(),
                               [](auto symbol) { return symbol == WalzenSymbol::x; });
        ablauf.gehe_zu(einstieg::xe_spiel);
    }
}

void linie_an(AutomatZustand& z, const Weg& linie) {
    for (const int zelle : linie) {
        z.w_pos_on[zelle].zeige();
    }
}

/// A line's win is booked only when its blink is over.
void linie_buchen(AutomatZustand& z) {
    // Emptying the amount makes a second call harmless. Each linie_pruefen books the line before
    // it, and linien_abschliessen books the last.
    z.risk_v += std::exchange(z.risiko_vorgabe, 0);
}

// The steps run after this function has returned, so `nummer` is copied. `linie` and `klang` can
// stay references, as they lead to the constant table and to sounds in the state.
void linie_pruefen(Folge& folge, AutomatZustand& z, std::size_t nummer, const SoundPaar& klang) {
    const Weg& linie = gewinnlinien[nummer];
    folge
        .beginne_mit([&] {
            linie_buchen(z);
            z.risiko_vorgabe = gewinn(z.w, linie);
            z.risiko_lat += zeigt_nur(z.w, linie, WalzenSymbol::lat) ? latinum_je_linie : 0;
        })
        .nur_wenn(takte_einer_linie, [&] { return z.risiko_vorgabe > 0; })
        .beginne_mit([&, nummer] {
            klang.play();
            z.gewinn_blinken[nummer] = true;
        })
        .blinke(takte_einer_linie, [&](bool hell) {
            // Everything goes dark first, so no cell of an earlier line stays lit beside this one.
            alle_setzen(z.w_pos_on, false);
            if (hell) {
                linie_an(z, linie);
            }
        });
}

void linien_abschliessen(AutomatZustand& z) {
    linie_buchen(z);
    // A `blinken` that is already set survives lines that pay nothing.
    z.blinken = z.blinken || z.risk_v > 0;
    // Each line of three "lat" has added 5, so two such lines give 10 / 5 = 2.
    z.latinum_plus += z.risiko_lat / latinum_je_linie;
    // Counts the sum of all lines before the cap, and only if it is exactly 30.
    z.miss_30_win += z.risk_v == 30 ? 1 : 0;
}

void gewinn_kappen(AutomatZustand& z) {
    // A lone line of three "lat" wins 680: 200 stays for the ladder and 480 is credited here.
    if (const int ueberschuss = z.risk_v - gekappt(z.risk_v); ueberschuss > 0) {
        z.risk_v -= ueberschuss;
        z.coins_gutschreiben(ueberschuss);
        z.display_coins_blinken = true;
    }
}

/// Uses up one Latinum or Xe game; the last one still sets its stones.
void feld_pruefen(Ablauf& ablauf, const WalzenFenster& fenster, MaskierteZahl& spiele, WalzenSymbol symbol,
                  Schritt steine_setzen) {
    // The game is used up even if the symbol is nowhere in the window.
    if (spiele > 0) {
        spiele -= 1;
        if (std::ranges::find(fenster, symbol) != fenster.end()) {
            ablauf.gehe_zu(steine_setzen);
        }
    }
}

/// The lowest win of each side starts its bottom draw; the others go straight to their rung.
void gewinn_verteilen(Ablauf& ablauf, AutomatZustand& z) {
    z.display_coins_blinken = false;
    z.risiko_vorgabe = z.risk_v;
    // A win that neither side knows jumps nowhere, and the chain ends in the idle loop.
    const auto verteilen = [&](const CentSprossen::Werte& cent, Schritt ausspielung, Schritt treffer) {
        if (z.risk_v == cent.front()) {
            ablauf.gehe_zu(ausspielung);
        } else if (CentSprossen::hat(cent, z.risk_v)) {
            ablauf.gehe_zu(treffer);
        }
    };
    verteilen(cent_sprossen.rechts, einstieg::aussp_unten_rechts, einstieg::aussp_unten_treffer_rechts);
    verteilen(cent_sprossen.links, einstieg::aussp_unten_links, einstieg::aussp_unten_treffer_links);
}

void markiertes_an(AutomatZustand& z) {
    for (int zelle = 0; zelle < zellen; ++zelle) {
        if (z.xe_blinken[zelle]) {
            z.w_pos_on[zelle].zeige();
        }
    }
    for (std::size_t linie = 0; linie < gewinnlinien.size(); ++linie) {
        if (z.gewinn_blinken[linie]) {
            linie_an(z, gewinnlinien[linie]);
        }
    }
}

}  // namespace

void walzen_auswerten(Ablauf& ablauf, AutomatZustand& z) {
    Folge folge = ablauf.ab(einstieg::walzen_auswerten);
    folge.schritt([&] { fenster_lesen(ablauf, z); })
        .bei(einstieg::xe_spiel_pruefen)
        .schritt([&] { xe_spiel_pruefen(ablauf, z); })
        .gehe_zu_wenn(einstieg::xe_wege, [&] { return z.display_x > 0; })
        .bei(einstieg::gewinnlinien_pruefen);

    // Matched to `gewinnlinien` by index: middle, then top and bottom, then the two diagonals. A
    // further line needs a further sound.
    const std::array klaenge{&z.s_winline_3, &z.s_winline_1, &z.s_winline_1, &z.s_winline_2, &z.s_winline_2};
    for (std::size_t linie = 0; linie < gewinnlinien.size(); ++linie) {
        linie_pruefen(folge, z, linie, *klaenge[linie]);
    }

    folge.schritt([&] { linien_abschliessen(z); })
        .bei(einstieg::gewinn_kappen)
        .schritt([&] { gewinn_kappen(z); })
        .bei(einstieg::lat_feld_pruefen)
        .schritt(
            [&] { feld_pruefen(ablauf, z.w, z.display_lat, WalzenSymbol::lat, einstieg::lat_steine_setzen); })
        .bei(einstieg::xe_feld_pruefen)
        .schritt([&] { feld_pruefen(ablauf, z.w, z.display_x, WalzenSymbol::x, einstieg::xe_steine_setzen); })
        .warte(3)
        .bei(einstieg::gewinn_verteilen)
        .schritt([&] { gewinn_verteilen(ablauf, z); })
        .gehe_zu(einstieg::leerlauf);
}

void gewinne_blinken_3(AutomatZustand& z) {
    // Both halves test `blinken` because linie_pruefen uses the same cells; switching them off
    // regardless would darken the line it is showing.
    const auto an = [&] {
        if (z.blinken) {
            markiertes_an(z);
        }
    };
    const auto aus = [&] {
        if (z.blinken) {
            alle_setzen(z.w_pos_on, false);
        }
    };
    z.bildprogramme.blinker(*z.stage.add("gewinne_blinken_3", {}), an, aus);
}

}  // namespace plenvik
