/*
 * Builds the pictures of one ladder and switches its lamps. aufbauen has to run first, because it
 * fills the rungs that the other methods write to. Lamps change only through set, which chooses
 * between the red and the green one by reading the flag at each call, so a change of the flag
 * shows only once a rung is written again.
 */
#include "shell/leiter_spalte.h"

namespace plenvik {

void LeiterSpalte::aufbauen(Stage& stage, const layout::ColumnPlates& platten, std::string_view sternpfeil,
                            Point platz_des_pfeils) {
    const auto platz = [&](int i) { return Point{platten[i].x, layout::rung_y(i)}; };
    const auto platte = [&](int i) { stage.add(platten[i].plate, platz(i)); };
    const auto lampe = [&](int i) { sprossen_[i].lampe = {stage, lit_name(platten[i].plate), platz(i)}; };
    const auto gruene_platte = [&](int i) {
        sprossen_[i].gruene_platte.emplace(stage, platten[i].green_plate, platz(i));
    };
    const auto gruene_lampe = [&](int i) {
        sprossen_[i].gruene_lampe.emplace(stage, lit_name(platten[i].green_plate), platz(i));
    };
    const auto abwaerts = [](int oben, int unten, const auto& erzeuge) {
        for (int i = oben; i >= unten; --i) {
            erzeuge(i);
        }
    };

    // The order of creation is the stacking order.
    abwaerts(15, 11, platte);
    abwaerts(15, 11, lampe);
    stage.add(sternpfeil, platz_des_pfeils);
    platte(10);
    lampe(10);
    abwaerts(9, 6, platte);
    // After the red plates and before both sets of lamps, so that a green plate covers the red one
    // but never a lit lamp.
    abwaerts(9, 6, gruene_platte);
    abwaerts(5, 0, platte);
    abwaerts(9, 6, lampe);
    abwaerts(9, 6, gruene_lampe);
    abwaerts(5, 0, lampe);
}

void LeiterSpalte::set(int sprosse, bool hell) {
    Sprosse& ziel = sprossen_.at(sprosse);
    const bool gruen = jumbo_ && ziel.gruene_lampe;
    // Both lamps are written each time, which puts out the one left lit from before the flag
    // changed.
    ziel.lampe.set(hell && !gruen);
    if (ziel.gruene_lampe) {
        ziel.gruene_lampe->set(hell && gruen);
    }
}

void LeiterSpalte::zeige(Sprossen hell, Sprossen bereich) {
    for (int sprosse = 0; sprosse <= oberste_sprosse; ++sprosse) {
        if (bereich.enthaelt(sprosse)) {
            set(sprosse, hell.enthaelt(sprosse));
        }
    }
}

void LeiterSpalte::blinke(std::optional<int> sprosse, bool hell, Sprossen bereich) {
    // With rung 7 and a range of 6 to 9, the lit takt writes only 7, while the dark takt puts out
    // 6, 7, 8 and 9.
    if (!hell) {
        dunkel(bereich);
    } else if (sprosse && bereich.enthaelt(*sprosse)) {
        set(*sprosse, true);
    }
}

void LeiterSpalte::gruene_platten(bool sichtbar) {
    for (Sprosse& sprosse : sprossen_) {
        if (sprosse.gruene_platte) {
            sprosse.gruene_platte->set(sichtbar);
        }
    }
}

}  // namespace plenvik
