/*
 * Pays the special-game symbols at once: the entry step counts the paying cells of the window into
 * `z.tmp` and jumps to the red or the jumbo routine, or goes straight to the Xe check when there
 * are none. Both routines mark the cells, blink the logo, credit through `auszahlen` and end at
 * that same check. `z.tmp` must stay untouched until the jumbo routine has paid from it.
 */
#include "cycle/sonder_xlat.h"

#include <algorithm>

namespace plenvik {
namespace {

// The count, the marks and the jumbo skip share this test, so they agree on the cells.
bool zahlt(WalzenSymbol symbol) {
    return symbol == WalzenSymbol::x || symbol == WalzenSymbol::lat;
}

void auszahlen(AutomatZustand& z, int betrag) {
    z.blinken = false;
    z.coins_gutschreiben(betrag);
    z.display_coins_blinken = true;
}

void sonder_xlat_red(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::sonder_xlat_red)
        .beginne_mit([&] {
            z.s_sonderspiele_sound.play();
            z.blinken = true;
            std::ranges::transform(z.w, z.xe_blinken.begin(), zahlt);
        })
        .blinke(9, [&](bool hell) { blinke_logo(z, hell); })
        .schritt([&] { auszahlen(z, 200); })
        .warte(2)
        .schritt([&] {
            z.display_coins_blinken = false;
            z.xe_blinken = {};
        })
        .gehe_zu(einstieg::xe_spiel_pruefen);
}

void sonder_xlat_jumbo(Ablauf& ablauf, AutomatZustand& z) {
    // Both the length of a cell's blink and the number of steps skipped for a cell that does not
    // pay; the two must match.
    constexpr int takte_je_symbol = 4;
    Folge folge = ablauf.ab(einstieg::sonder_xlat_jumbo).beginne_mit([&] { z.blinken = true; });
    for (int zelle = 0; zelle < zellen; ++zelle) {
        // `zelle` is copied, as the steps run after the loop has ended.
        folge.nur_wenn(takte_je_symbol, [&z, zelle] { return zahlt(z.w[zelle]); })
            .beginne_mit([&z, zelle] {
                z.s_sonderspiele_sound.play();
                z.xe_blinken[zelle] = true;
            })
            .blinke(takte_je_symbol, [&](bool hell) { blinke_logo(z, hell); });
    }
    folge.bei(einstieg::sonder_xlat_auszahlen_jumbo)
        .warte(4)
        .schritt([&] {
            // Three paying cells give 300, where the red series gives its fixed 200.
            auszahlen(z, 100 * z.tmp);
            z.xe_blinken = {};
        })
        .warte(5)
        .beginne_mit([&] { z.display_coins_blinken = false; })
        .gehe_zu(einstieg::xe_spiel_pruefen);
}

}  // namespace

void sonder_xlat(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::sonder_xlat)
        .schritt([&] {
            z.tmp = static_cast<int>(std::ranges::count_if(z.w, zahlt));
            z.xe_blinken = {};
            if (z.tmp > 0) {
                // Not by `serie()`: the game just used up may have been the last one.
                ablauf.gehe_zu(z.jumbo_sonderspiele ? einstieg::sonder_xlat_jumbo
                                                    : einstieg::sonder_xlat_red);
            }
        })
        .gehe_zu(einstieg::xe_spiel_pruefen);
    sonder_xlat_red(ablauf, z);
    sonder_xlat_jumbo(ablauf, z);
}

}  // namespace plenvik
