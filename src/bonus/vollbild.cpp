/*
 * Plays the full-screen show, the routines that lead into it and the exchange that goes on after
 * it. The show finds its way out through `tmp_choir`, so a routine that needs a certain
 * continuation stores it there before the jump. The exchange is split that way: one half announces
 * it, the other books it once the show is over.
 */
#include "bonus/vollbild.h"

#include <utility>

#include "ladder_right/lampen_folge.h"

namespace plenvik {
namespace {

// The cases name every value and there is no default, so a compiler can warn when one is added.
Schritt fortsetzung(NachDemChor danach) {
    switch (danach) {
        case NachDemChor::abbuchen:
            return einstieg::sonder_200_abbuchen;
        case NachDemChor::belohnen:
            return einstieg::mission_belohnen;
        case NachDemChor::leerlauf:
            break;
    }
    return einstieg::leerlauf;
}

}  // namespace

// The last step reads `tmp_choir` inside a lambda, because the chain is built long before a
// continuation is chosen.
void vollbild_show(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::vollbild_show)
        .schritt([&] {
            z.s_Vollbild_Choir.play();
            z.knoepfe_scharf(false);
            // The idle loop undoes this: durchlauf_beginnen sets `titan_blinken` again and
            // spiel_abschliessen clears `start_game`.
            z.titan_blinken = false;
            z.start_game = true;
        })
        .schritte(64, lauf_mit_logo(z, auffuellen_dann_schachbrett))
        .schritt([&] {
            zeige(z, alles_aus);
            zeige_logo(z, Logo::normal);
        })
        .schritt([&] { ablauf.gehe_zu(fortsetzung(z.tmp_choir)); });
}

// The steps run after this call has returned, so `rest` and `spiele` must refer to something that
// lives as long as the chain, such as members of the state.
Folge& spiele_zaehlen(Folge& folge, AutomatZustand& z, int& rest, MaskierteZahl& spiele,
                      std::function<void(bool)> zeige) {
    return folge.zaehle({.takte = 6,
                         .zaehlen =
                             [&z, &rest, &spiele] {
                                 z.s_coins_lat.play();
                                 spiele += 1;
                                 --rest;
                             },
                         .zeige = std::move(zeige),
                         .dunkel_bei = 3},
                        [&rest] { return rest > 0; });
}

void lat_vollbild(Ablauf& ablauf, AutomatZustand& z) {
    Folge folge = ablauf.ab(einstieg::lat_vollbild);
    folge.beginne_mit([&] { z.s_vollbild_latinum.play(); })
        .schritte(12, lauf(z, [](int takt) { return takt % 4 < 2 ? alles_an : alles_aus; }))
        .warte(6);
    // fenster_lesen leaves 25 in `risiko_lat`, which makes 25 rounds of six takte, 150 in all.
    spiele_zaehlen(folge, z, z.risiko_lat, z.display_lat,
                   [&](bool an) { zeige(z, an ? alles_an : alles_aus); })
        .warte(4)
        .bei(einstieg::vollbild_show);
}

void erststart_show(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::erststart_show)
        .warte(8)
        .beginne_mit([&] { z.tmp_choir = NachDemChor::leerlauf; })
        .gehe_zu(einstieg::vollbild_show);
}

void sonder_200_tausch(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::sonder_200_tausch)
        .schritt([&] {
            z.s_fenster_klein.play();
            z.tmp_choir = NachDemChor::abbuchen;
            // Carried through the show as the amount still to book: 200 in steps of 5 takes 40
            // rounds.
            z.tmp = sonderspiele_je_titan;
            ++z.miss_200_sonder;
        })
        .schritt([&] { z.f_klein_200s.zeige_von_vorn(); })
        .warte(17)
        .gehe_zu(einstieg::vollbild_show);

    // The idle loop enters only above 200, so `sonderspiele` stays positive: 201 leaves 1, and 401
    // leaves 201, which a later idle pass exchanges again.
    ablauf.ab(einstieg::sonder_200_abbuchen)
        .zaehle({.takte = 3,
                 .zaehlen =
                     [&] {
                         z.s_coins_s.play();
                         z.tmp -= 5;
                         z.sonderspiele -= 5;
                     }},
                [&] { return z.tmp > 0; })
        .schritt([&] { ++z.titan_plus; })
        .warte(10)
        .gehe_zu(einstieg::leerlauf);
}

}  // namespace plenvik
