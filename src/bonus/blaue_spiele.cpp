/*
 * Runs the blue games: the opening light show, the choice among four crates, the prize and the
 * step down the Titan rungs. gs_sonderspiele counts the games left and also selects the lit rung
 * in the left column. A tap leaves the crate's number, 1 to 4, in fragebox_klick, which ends the
 * wait in blaues_spiel; the draw then puts a prize code in risiko_vorgabe. Coins and star are
 * given before blaues_spiel_ende, the other prizes in it, once the game has been deducted.
 */
#include "bonus/blaue_spiele.h"

#include "ladder_right/lampen_folge.h"

namespace plenvik {
namespace {

constexpr int meiste_blaue_spiele = 5;

/// The codes that `risiko_vorgabe` carries from the draw of the prize to the end of the game.
enum KistenPreis { hundert_coins = 1, stern, sonder_10, sonder_20, jumbo_20, zwei_latinum, ein_titan };

/// From which `zufall` on each prize after the first is drawn.
constexpr std::array preis_schwellen{30, 55, 74, 85, 92, 98};

// One game left gives the lowest rung of the upper group, five the fourth above it. With none left
// the result falls below the group, so callers need a count of at least 1.
int titan_sprosse(const AutomatZustand& z) {
    return obere_gruppe.unterste - 1 + z.gs_sonderspiele;
}

/// The right column for four takte, the left for five, and once for six.
Leiterbild seitenwechsel(int takt) {
    constexpr int langer_takt = 36;
    // Takt 35 and takt 36 both give 8, so the left column stays lit from 31 to 36. Takte 0 to 54
    // thus hold six whole rounds, 6 * 9 + 1 = 55.
    const int im_zyklus = (takt < langer_takt ? takt : takt - 1) % 9;
    return im_zyklus < 4 ? Leiterbild{.rechts = alle_sprossen} : Leiterbild{.links = alle_sprossen};
}

void kisten_erscheinen(AutomatZustand& z) {
    z.s_plasma_beam.play();
    alle_setzen(z.win, false);
    for (ParkBild& kiste : z.kiste_fragezeichen) {
        kiste.zeige_von_vorn();
    }
}

void wahl_eroeffnen(AutomatZustand& z) {
    // The counter rises with each game, but the finger appears only when it was still 0.
    if (z.finger_zeigen++ == 0) {
        z.finger_klk.zeige_von_vorn();
    }
    // Cleared just before the wait begins, so a choice left from the last game cannot end it.
    z.fragebox_klick = 0;
}

ParkBild& preisbild(AutomatZustand& z) {
    // Codes start at 1 and the pictures at 0: ein_titan, 7, is picture 6. This holds only until
    // preis_uebergeben replaces the code with a ladder value.
    return z.win.at(z.risiko_vorgabe - hundert_coins);
}

/// The crate has no say in the prize. The prize gets its place now, so that a later tap cannot move it.
void kisten_preis_ziehen(AutomatZustand& z) {
    const int kiste = z.fragebox_klick - 1;
    z.kiste_fragezeichen.at(kiste).parke();
    z.miss_linke_kiste += kiste == 0 ? 1 : 0;
    z.miss_rechte_kiste += kiste == 3 ? 1 : 0;
    // Six thresholds part the draw into seven prizes. A zufall of 80 has passed 30, 55 and 74, so
    // the code is 1 + 3 = 4, sonder_20.
    z.risiko_vorgabe = hundert_coins + z.auslosen(preis_schwellen);
    preisbild(z).verschiebe(layout::prize_place(kiste));
}

void preis_verteilen(Ablauf& ablauf, AutomatZustand& z) {
    if (z.risiko_vorgabe == hundert_coins) {
        ablauf.gehe_zu(einstieg::kisten_coins_auszahlen);
        return;
    }
    if (z.risiko_vorgabe == stern) {
        z.sterne_rechts_setzen = true;
    }
    ablauf.gehe_zu(einstieg::blaues_spiel_ende);
}

void kisten_coins_auszahlen(Ablauf& ablauf, AutomatZustand& z) {
    // Must divide the total evenly, since the count goes on while anything is left: 10000 / 200
    // makes 50 payments, three takte apart.
    constexpr int coins_je_zahlung = 200;
    ablauf.ab(einstieg::kisten_coins_auszahlen)
        .schritt([&] {
            z.display_coins_blinken = true;
            ++z.miss_100_coins;
            z.tmp = 100 * 100;
        })
        .warte(4)
        .zaehle({.takte = 3,
                 .zaehlen =
                     [&] {
                         z.tmp -= coins_je_zahlung;
                         z.coins_gutschreiben(coins_je_zahlung);
                     }},
                [&] { return z.tmp > 0; })
        .warte(2)
        .schritt([&] { z.display_coins_blinken = false; })
        .gehe_zu(einstieg::blaues_spiel_ende);
}

/// Below the first Titan rung comes the zero lamp.
void zeige_abstieg(AutomatZustand& z, bool schon_unten) {
    // Exactly one of the two lamps is lit. The count is still the old one here: with three games
    // left the light swaps between the third Titan rung and the second, with one left between the
    // first and the zero lamp.
    z.spalte_links.set(titan_sprosse(z), !schon_unten);
    z.spalte_links.set(z.gs_sonderspiele > 1 ? titan_sprosse(z) - 1 : 0, schon_unten);
}

void spiel_abbuchen(AutomatZustand& z) {
    // While games remain, the sound plays on and fragebox_klick keeps its value, by which the next
    // game knows not to start the music again.
    if (--z.gs_sonderspiele == 0) {
        z.sound.stop_all();
        blaue_spiele_abraeumen(z);
    }
}

void preis_uebergeben(Ablauf& ablauf, AutomatZustand& z) {
    const auto zur_leiter = [&](int wert, Schritt treffer) {
        // Overwrites the prize code, which the switch has already read by then.
        z.risiko_vorgabe = wert;
        ablauf.gehe_zu(treffer);
    };
    switch (z.risiko_vorgabe) {
        case sonder_10:
            return zur_leiter(1000, einstieg::aussp_mitte_treffer_rechts);
        case sonder_20:
            return zur_leiter(2000, einstieg::aussp_mitte_treffer_rechts);
        case jumbo_20:
            return zur_leiter(2001, einstieg::aussp_oben_treffer_rechts);
        case zwei_latinum:
            z.latinum_plus = 2;
            return ablauf.gehe_zu(einstieg::leerlauf);
        case ein_titan:
            z.titan_plus = 1;
            return ablauf.gehe_zu(einstieg::leerlauf);
        default:
            return;  // Coins and star have been given already.
    }
}

void blaues_spiel_ende(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::blaues_spiel_ende)
        .beginne_mit([&] {
            z.s_titan_minus.play();
            // Stops the driver titan_blinkend_4 from writing to the same rung during the descent.
            // It is released only after the deduction, and so goes on with the new rung.
            z.titan_blinken = false;
        })
        .blinke(9, [&](bool unten) { zeige_abstieg(z, unten); })
        .schritt([&] { spiel_abbuchen(z); })
        .schritt([&] {
            z.titan_blinken = true;
            preis_uebergeben(ablauf, z);
        })
        .gehe_zu(einstieg::leerlauf);
}

}  // namespace

void giga_show(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::giga_show)
        .schritt([&] {
            z.s_win_giga.play();
            z.knoepfe_scharf(false);
        })
        .schritte(20, lauf(z, [](int takt) { return takt % 5 < 2 ? alles_an : alles_aus; }))
        .schritte(55, lauf(z, seitenwechsel))
        .schritte(16, lauf(z, schachbrett))
        .schritte(13, [&](int) { zeige(z, alles_an); })
        .schritt([&] { zeige(z, alles_aus); })
        .schritt([&] {
            z.spalte_links.set(titan_sprosse(z), true);
            // Only a full five earns the extra Titan and the pause of 30 takte; otherwise the jump
            // skips that pause.
            if (z.gs_sonderspiele == meiste_blaue_spiele) {
                ++z.titan_plus;
            } else {
                ablauf.gehe_zu(einstieg::leerlauf);
            }
        })
        .warte(30)
        .gehe_zu(einstieg::leerlauf);
}

void blaues_spiel(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::blaues_spiel)
        .schritt([&] {
            z.mauer = true;
            z.start_game = true;
            z.spalte_rechts.dunkel(Sprossen::von_bis(mittlere_gruppe.unterste, oberste_sprosse));
        })
        .warte(19)
        .schritt([&] { kisten_erscheinen(z); })
        .warte(43)
        .schritt([&] {
            // A choice that still stands from the game before means that its music is still playing.
            if (z.fragebox_klick == 0) {
                z.s_Moonlight_Dream.play();
            }
        })
        .schritt([&] { wahl_eroeffnen(z); })
        .warte_solange([&] { return z.fragebox_klick == 0; })
        .bei(einstieg::kisten_preis_ziehen)
        .schritt([&] { kisten_preis_ziehen(z); })
        .schritt([&] {
            z.s_holiday_fireworks.play();
            preisbild(z).zeige_von_vorn();
        })
        .warte(66)
        .schritt([&] { preis_verteilen(ablauf, z); });
    // preis_verteilen jumps on both of its paths, so the program does not simply run on into these
    // two blocks.
    kisten_coins_auszahlen(ablauf, z);
    blaues_spiel_ende(ablauf, z);
}

void blaue_spiele_abraeumen(AutomatZustand& z) {
    z.mauer = false;
    z.fragebox_klick = 0;
    alle_setzen(z.kiste_fragezeichen, false);
    alle_setzen(z.win, false);
}

void titan_blinkend_4(AutomatZustand& z) {
    const auto sprosse = [&](bool hell) {
        // hell is captured by value because the parameter is gone once sprosse returns; z is the
        // machine's state and lives on.
        return [&z, hell] {
            if (z.titan_blinken && z.gs_sonderspiele > 0) {
                z.spalte_links.set(titan_sprosse(z), hell);
            }
        };
    };
    z.bildprogramme.blinker(*z.stage.add("titan_blinkend_4", {}), sprosse(true), sprosse(false));
}

void kisten_programme(AutomatZustand& z) {
    for (const ParkBild& kiste : z.kiste_fragezeichen) {
        Picture& plasma = kiste->child("plasma1");
        z.bildprogramme.starte(*kiste)
            .ab()
            .schritt([&plasma] { plasma.playhead.restart(); })
            .warte(46)
            .halt();
        // Started after its crate: programs run in starting order within a takt, so the restart
        // comes before the plasma's own step.
        z.bildprogramme.starte(plasma);
    }
    for (const ParkBild& preis : z.win) {
        z.bildprogramme.spiele_einmal(*preis);
    }
    z.bildprogramme.spiele_einmal(*z.finger_klk);
}

}  // namespace plenvik
