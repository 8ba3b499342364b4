/*
 * Keeps the pictures of the main menu in time with the flag `hauptmenu`: each program waits in
 * two-step loops for it to change. The background's program also starts the title music and fades
 * the sound once the menu is left.
 */
#include "shell/hauptmenu.h"

#include <algorithm>

namespace plenvik {
namespace {

constexpr int takte_der_blende = 5;

Bedingung menu_offen(const AutomatZustand& z) {
    return [&z] { return z.hauptmenu; };
}

Bedingung menu_zu(const AutomatZustand& z) {
    return [&z] { return !z.hauptmenu; };
}

void blende_beginnen(AutomatZustand& z) {
    z.tmp2 = z.vol;
    // Rounded to the nearest: volume 30 falls by 6 to 0 in five takte, while 32 also falls by 6
    // and keeps 2 until `stop_all`.
    z.blende_schritt = (z.vol + takte_der_blende / 2) / takte_der_blende;
}

void blende_beenden(AutomatZustand& z) {
    // Silence comes first, or whatever still plays could return at the old volume.
    z.sound.stop_all();
    z.vol = z.tmp2.value();
    z.tmp2.reset();
}

}  // namespace

void rahmen_programm(AutomatZustand& z) {
    z.bildprogramme.starte(*z.w_rahmen)
        .ab()
        .warte(9)
        .warte_solange(menu_offen(z))
        .warte(5)
        .warte_solange(menu_zu(z));
}

void menu_hintergrund_programm(AutomatZustand& z) {
    z.bildprogramme.starte(*z.bg_menu_a)
        .ab()
        .warte(8)
        .schritt([&] { titelmusik(z); })
        .warte_solange(menu_offen(z))
        .beginne_mit([&] { blende_beginnen(z); })
        .schritte(takte_der_blende, [&](int) { z.vol = std::max(0, z.vol - z.blende_schritt); })
        .schritt([&] { blende_beenden(z); })
        .warte_solange(menu_zu(z));
}

void menu_knopf_programme(AutomatZustand& z) {
    for (const ParkBild* knopf : {&z.m_spielstart, &z.m_rl, &z.m_lat_tit, &z.m_einstellungen, &z.m_beenden}) {
        z.bildprogramme.starte(**knopf).ab().warte_solange(menu_zu(z)).warte(7).warte_solange(menu_offen(z));
    }
}

void titelmusik(AutomatZustand& z) {
    if (z.einst_titelsound && z.fenster_laden_schliessen) {
        z.s_Welcome_to_My_Dream_1.play();
    }
}

}  // namespace plenvik
