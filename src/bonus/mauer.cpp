/*
 * Runs the mission wall from its text to its reward. mauer_programm loops on its own and keeps the
 * text fresh, while mission_erfuellt and mission_belohnen are steps of the machine's run with
 * vollbild_show between them. The notice stores `belohnen` in `tmp_choir`, which is how the show
 * finds its way to the reward.
 */
#include "bonus/mauer.h"

#include "bonus/missionen.h"

namespace plenvik {
namespace {

void beschriften(const AutomatZustand& z, Picture& tafel) {
    // Mission 0 has to be kept out, because miss_text answers it with the sentence for all
    // missions done.
    if (z.mission > 0) {
        tafel.text_field("mauer_text_black").text = tafel.text_field("mauer_text").text = miss_text(z);
    }
}

void naechste_mission(AutomatZustand& z) {
    // The finished mission is paid before the number moves on.
    if (const MissionEintrag* mission = laufende_mission(z)) {
        (mission->miss_lohn == Lohn::latinum ? z.latinum_plus : z.titan_plus) += mission->miss_lohn_anz;
    }
    ++z.mission;
    z.miss_aktuell = 0;
    // Resets only this base part of the state; miss_func must follow, or `miss_anz` would still
    // hold the old progress.
    static_cast<MissionsZaehler&>(z) = {};
    miss_func(z);
}

}  // namespace

void mauer_programm(AutomatZustand& z) {
    z.bildprogramme.starte(*z.wall)
        .ab()
        .schleife()
        .schritt([&z, &tafel = z.wall->child("mb")] { beschriften(z, tafel); })
        .warte(3)
        .solange([&] { return !z.mauer; })
        .schritt([&] { z.s_mauer_weg.play(); })
        .warte(7)
        .warte_solange([&] { return z.mauer; });
}

void mission_erfuellt(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::mission_erfuellt)
        .schritt([&] {
            z.s_fenster_klein.play();
            z.tmp_choir = NachDemChor::belohnen;
        })
        .schritt([&] { z.f_klein_miss.zeige_von_vorn(); })
        .warte(13)
        .gehe_zu(einstieg::vollbild_show);
}

void mission_belohnen(Ablauf& ablauf, AutomatZustand& z) {
    constexpr int x_ausser_sicht = 9999;
    ablauf.ab(einstieg::mission_belohnen)
        .schritt([&] {
            z.s_settings_sound.play();
            naechste_mission(z);
            z.wall->place.x = x_ausser_sicht;
        })
        .blinke(10, [&](bool rechts) { z.wall->place.x = layout::wall_place.x + (rechts ? 10 : -10); })
        .schritt([&] { z.wall->place = layout::wall_place; })
        .gehe_zu(einstieg::leerlauf);
}

}  // namespace plenvik
