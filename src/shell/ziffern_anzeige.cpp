/*
 * Shows numbers by moving pictures: each digit place keeps all ten digit pictures, and just the
 * wanted one gets a y in view. anzeigen_aufbauen must run once before d_coin, which redraws from
 * the state. The counters of games set their columns before zeige, because a new column takes
 * effect only there.
 */
#include "shell/ziffern_anzeige.h"

#include <string>

#include "shell/automat_zustand.h"

namespace plenvik {
namespace {

constexpr int y_verborgen = -1113;

/// A counter of games moves its three places so that a number of one, two or three digits is centred.
struct Spielezaehler {
    int y;
    std::array<int, 3> anfangs;
    // The row is the number of digits less one, the column counts from the right: with
    // sonder_zaehler, 12 puts the 2 at x 305 and the 1 at 279.
    std::array<std::array<int, 3>, 3> nach_laenge;
};

constexpr int sonder_einer = layout::special_games_units.x;
constexpr Spielezaehler sonder_zaehler{
    layout::special_games_units.y, {sonder_einer, 266, 240}, {{{sonder_einer}, {305, 279}, {314, 288, 268}}}};
constexpr Spielezaehler xe_zaehler{393, {385, 367, 341}, {{{385}, {398, 372}, {411, 385, 359}}}};
constexpr Spielezaehler lat_zaehler{393, {210, 184, 158}, {{{210}, {223, 197}, {236, 210, 184}}}};

void zaehler_aufbauen(Stage& stage, ZiffernAnzeige& anzeige, layout::DigitSet ziffern,
                      const Spielezaehler& zaehler) {
    for (const int x : zaehler.anfangs) {
        anzeige.neue_stelle(stage, ziffern, {x, zaehler.y});
    }
}

void zaehler_zeigen(ZiffernAnzeige& anzeige, const Spielezaehler& zaehler, MaskierteZahl spiele,
                    bool sichtbar = true) {
    const std::string text = std::to_string(spiele.wert());
    // A number of more than three digits has no row; the columns stay as they were and zeige shows
    // its last three digits.
    if (text.size() <= zaehler.nach_laenge.size()) {
        for (std::size_t stelle = 0; stelle < text.size(); ++stelle) {
            anzeige.setze_spalte(stelle, zaehler.nach_laenge[text.size() - 1][stelle]);
        }
    }
    anzeige.zeige(sichtbar ? text : "");
}

}  // namespace

void ZiffernAnzeige::neue_stelle(Stage& stage, layout::DigitSet ziffern, Point platz) {
    Stelle& stelle = stellen_.emplace_back(Stelle{.platz = platz});
    for (int ziffer = 0; ziffer <= 9; ++ziffer) {
        stelle.ziffern[ziffer] = stage.add(digit_name(ziffern, ziffer), {platz.x, y_verborgen});
    }
}

void ZiffernAnzeige::zeige(std::string_view text) {
    for (std::size_t i = 0; i < stellen_.size(); ++i) {
        const auto& [ziffern, platz] = stellen_[i];
        // Place 0 is the rightmost, so 47 in three places gives 7, 4 and a blank, which matches no
        // digit and hides all ten.
        const char zeichen = i < text.size() ? text[text.size() - 1 - i] : ' ';
        for (int ziffer = 0; ziffer <= 9; ++ziffer) {
            ziffern[ziffer]->place = {platz.x, zeichen == '0' + ziffer ? platz.y : y_verborgen};
        }
    }
}

void anzeigen_aufbauen(AutomatZustand& z) {
    zaehler_aufbauen(z.stage, z.son_green, layout::green_digits, sonder_zaehler);
    zaehler_aufbauen(z.stage, z.son_red, layout::red_digits, sonder_zaehler);
    zaehler_aufbauen(z.stage, z.xe, layout::xe_digits, xe_zaehler);
    zaehler_aufbauen(z.stage, z.lat, layout::latinum_digits, lat_zaehler);
    // Places are added from right to left, two for the hundredths and then nine for the coins:
    // 12345 shows as 123 and 45.
    for (const int x : {570, 550}) {
        z.display.neue_stelle(z.stage, layout::hundredths_digits, {x, 13});
    }
    for (int x = 526; x >= 366; x -= 20) {
        z.display.neue_stelle(z.stage, layout::coin_digits, {x, 9});
    }
}

void d_coin(AutomatZustand& z) {
    if (z.hauptmenu) {
        for (ZiffernAnzeige* anzeige : {&z.son_red, &z.son_green, &z.xe, &z.lat, &z.display}) {
            anzeige->zeige("");
        }
        return;
    }
    // Both counters get the same number; the series decides which one shows it, and any other
    // series blanks both.
    zaehler_zeigen(z.son_red, sonder_zaehler, z.sonderspiele, z.serie() == Serie::rot);
    zaehler_zeigen(z.son_green, sonder_zaehler, z.sonderspiele, z.serie() == Serie::jumbo);
    zaehler_zeigen(z.xe, xe_zaehler, z.display_x);
    zaehler_zeigen(z.lat, lat_zaehler, z.display_lat);

    // Flips at each call while the blink is on and turns false once it is off, so the credit does
    // not stay hidden.
    z.coins_blinken_tmp = z.display_coins_blinken && !z.coins_blinken_tmp;
    z.display.zeige(z.coins_blinken_tmp ? "" : std::to_string(z.coins.wert()));
}

}  // namespace plenvik
