/*
 * Builds the award of Xe games and the payment of the ways, and starts the picture programs that
 * go with them. `xe_wege` takes the ways in turn: each win passes through `z.risiko_vorgabe` into
 * the running sum `z.risk_v`, which the popup's program then writes as text.
 */
#include "cycle/xe_spiele.h"

#include <string>
#include <utility>

#include "bonus/vollbild.h"
#include "cycle/gewinnplan.h"
#include "ladder_right/lampen_folge.h"

namespace plenvik {
namespace {

/// The upper half of one column with the lower half of the other, and the Xe field in step.
void ueber_kreuz(AutomatZustand& z, bool rechts_oben) {
    constexpr Sprossen unten = Sprossen::von_bis(1, 7);
    constexpr Sprossen oben = Sprossen::von_bis(8, oberste_sprosse);
    zeige(z, rechts_oben ? Leiterbild{oben, unten} : Leiterbild{unten, oben});
    alle_setzen(z.spiel_xe_on, rechts_oben);
}

void weg_bezahlen(AutomatZustand& z, const Weg& weg) {
    z.s_coins_lat_xe.play();
    z.gewinn_blinken = {};
    z.xe_blinken = {};
    for (const int zelle : weg) {
        z.xe_blinken[zelle] = true;
    }
    // Moves the win, so that it counts once: with 50 in the sum and a win of 20, 70 and 0 remain.
    // This comes before the popup restarts, whose program reads the sum.
    z.risk_v += std::exchange(z.risiko_vorgabe, 0);
    z.punkte.zeige_von_vorn();
}

}  // namespace

void xe_spiel(Ablauf& ablauf, AutomatZustand& z) {
    Folge folge = ablauf.ab(einstieg::xe_spiel);
    folge
        .schritt([&] {
            z.s_plenvikwand03.play();
            z.blinken = true;
            z.plenvik.zeige_von_vorn();
            ++z.miss_xe_spiel;
        })
        .warte(92)
        .bei(einstieg::xe_zaehlen);
    spiele_zaehlen(folge, z, z.x_vorgabe, z.display_x, [&](bool an) { ueber_kreuz(z, an); })
        .schritt([&] {
            zeige(z, alles_aus);
            // The counting has overwritten these lamps, so they are set again from the stones.
            setze_nach(z.spiel_xe_on, z.spiel_xe);
        })
        .gehe_zu(einstieg::vollbild_show);
}

void xe_wege(Ablauf& ablauf, AutomatZustand& z) {
    // The distance between the starts of two ways: the third begins at `xe_wege` + 20. A way fills
    // seven steps, so it must not grow past ten.
    constexpr int schritte_je_weg = 10;
    Schritt anfang = einstieg::xe_wege;
    for (const Weg& weg : alle_wege) {
        const Schritt naechster_weg = anfang + schritte_je_weg;
        ablauf.ab(std::exchange(anfang, naechster_weg))
            .beginne_mit([&] {
                z.blinken = true;
                z.risiko_vorgabe = gewinn(z.w, weg);
            })
            .gehe_zu_wenn(naechster_weg, [&] { return z.risiko_vorgabe == 0; })
            .schritt([&] { weg_bezahlen(z, weg); })
            .warte(4)
            .gehe_zu(naechster_weg);
    }
    ablauf.ab(anfang).gehe_zu(einstieg::gewinn_kappen);
}

void xe_programme(AutomatZustand& z) {
    // The program below keeps this reference, so the text field must outlive it.
    std::string& summe = z.punkte->child("tt").text_field("rv").text;
    z.bildprogramme.spiele_einmal(*z.plenvik);
    z.bildprogramme.starte(*z.punkte)
        .ab()
        .schritt([&] { summe = std::to_string(z.risk_v); })
        .warte(18)
        .halt();
}

}  // namespace plenvik
