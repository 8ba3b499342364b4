/*
 * Pays the cent value in `risiko_vorgabe` in portions of `coins_je_zahlung` while its rung blinks,
 * then goes to idle.
 */
#include "ladder_right/leiter.h"

namespace plenvik {

void coins_auszahlen(Ablauf& ablauf, AutomatZustand& z, const Seite& seite) {
    const auto blinken = [&](bool hell) {
        seite.spalte.blinke(seite.sprosse(z.risiko_vorgabe), hell, Sprossen::von_bis(0, 4));
    };
    ablauf.ab(seite.coins_auszahlen)
        .schritt([&] {
            z.display_coins_blinken = true;
            // The payout counts down a copy, because `blinken` finds its rung by `risiko_vorgabe`.
            z.tmp = z.risiko_vorgabe;
        })
        .blinke(4, blinken, Zuerst::dunkel)
        .zaehle({.takte = 3,
                 .zaehlen =
                     [&] {
                         // Rounds go on while a whole portion is left: with portions of 20, a rest
                         // of 80 takes four.
                         z.tmp -= seite.coins_je_zahlung;
                         z.coins_gutschreiben(seite.coins_je_zahlung);
                     },
                 .zeige = blinken,
                 .hell_bei = 1},
                [&] { return z.tmp >= seite.coins_je_zahlung; })
        .schritt([blinken] { blinken(true); })
        .warte(1)
        .beginne_mit([&] { z.display_coins_blinken = false; })
        .gehe_zu(einstieg::leerlauf);
}

}  // namespace plenvik
