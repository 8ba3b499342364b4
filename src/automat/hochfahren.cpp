#include "automat/hochfahren.h"

#include <chrono>

#include "bonus/blaue_spiele.h"
#include "bonus/mauer.h"
#include "cycle/auswertung.h"
#include "cycle/spielstand.h"
#include "cycle/walzen.h"
#include "cycle/xe_spiele.h"
#include "ladder_right/leiter.h"
#include "shell/beruehrung.h"
#include "shell/fenster.h"
#include "shell/hauptmenu.h"
#include "shell/punkte.h"
#include "shell/rangliste.h"

// Within a takt the picture programs run in the order in which they are started here.

namespace plenvik {
namespace {

constexpr std::chrono::milliseconds anzeige_periode{120};

void volume_1(AutomatZustand& z) {
    z.bildprogramme.starte(*z.stage.add("volume_1", {})).ab().schritt([&] {
        z.sound.set_gain(z.vol / 50.0);
    });
}

void spielfeld_starten(AutomatZustand& z) {
    spielfeld_aufbauen(z);
    knopf_programme(z);
    punkte_programme(z);
    mauer_programm(z);
    kisten_programme(z);
    xe_programme(z);
    spielstand_laden(z);
}

void walzenfenster_starten(AutomatZustand& z) {
    z.version->text_field("ver_text").text = z.ver;
    walzenfenster_aufbauen(z);
    walzen_aufstellen(z);
    for (const auto& bilder : z.bg_walzen) {
        for (const ParkBild& bild : bilder) {
            z.bildprogramme.starte(*bild);
        }
    }
    rahmen_programm(z);
    z.bildprogramme.spiele_einmal(*z.f_klein_200s);
    z.bildprogramme.spiele_einmal(*z.f_klein_miss);
}

void menu_hintergrund_starten(AutomatZustand& z) {
    z.bg_menu_a = z.stage.add("bg_menu_android", {0, 0});
    menu_hintergrund_programm(z);
}

void menu_starten(AutomatZustand& z) {
    z.stage.remove(z.bg_tmp);
    menu_aufbauen(z);
    menu_knopf_programme(z);
    einstellungen_programm(z);
    rangliste_programm(z);
    fenster_programm(z, *z.windows_ende, z.windows_beenden);
    fenster_programm(z, *z.windows_ende_ungespeichert, z.windows_beenden);
    fenster_programm(z, *z.windows_lt, z.windows_lat_tit);
    z.fenster_laden_schliessen = true;
}

void einschalten(AutomatZustand& z) {
    beruehrungen_verdrahten(z);
    titelmusik(z);
    z.platform.timer.start(anzeige_periode, [&] { d_coin(z); });
    setze_nach(z.bonuspfeil, z.pfeil);
}

}  // namespace

void buehne_vorbereiten(AutomatZustand& z, const Leitern& leitern) {
    // The reels are inserted at fixed places of the stacking list. With six to nine pictures here, they
    // come to lie above the background and below the ladders' lamps.
    z.stage.add("backdrop", {});
    z.version = z.stage.add("version", {});
    gewinne_blinken_3(z);
    risiko_automatik_2(z, leitern);
    titan_blinkend_4(z);
    volume_1(z);
}

void hochfahren(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::hochfahren)
        .warte(1)  // The state has had its defaults since it was made.
        .schritt([&] { spielfeld_starten(z); })
        .schritt([&] { walzenfenster_starten(z); })
        .warte(1)
        .schritt([&] { anzeigen_aufbauen(z); })
        .warte(2)
        .schritt([&] { menu_hintergrund_starten(z); })
        .warte(16)
        .schritt([&] { menu_starten(z); })
        .warte(1)
        .schritt([&] { einschalten(z); })
        .bei(einstieg::leerlauf);
}

}  // namespace plenvik
