#pragma once

#include <array>

#include "shell/lampe.h"
#include "shell/walzen_symbol.h"
#include "shell/ziffern_anzeige.h"

namespace plenvik {

/// In the order of `layout::logos`.
enum class Logo { normal, on, blue, red, green };

using SternReihe = std::array<Lampe, 5>;
using FeldLampen = std::array<Lampe, zellen>;

/// The two pictures of a sound setting, of which the open settings window shows one.
struct Schalter {
    ParkBild ein;
    ParkBild aus;
};

/// The pictures that the machine still needs after it has placed them; the others only lie on the stage.
struct Spielfeld {
    PicturePtr version;

    // Control buttons
    PicturePtr button_rsk_links;
    PicturePtr button_rsk_rechts;
    PicturePtr button_aut;
    PicturePtr button_stp;
    PicturePtr button_set;

    // Lamps
    std::array<ParkBild, 5> logo;
    SternReihe stern_klein_links;
    SternReihe stern_klein_rechts;
    FeldLampen spiel_lat_on;
    FeldLampen spiel_xe_on;
    std::array<Lampe, 6> bonuspfeil;  ///< In the order of the flags `pfeil`.

    // Displays
    PicturePtr display_titan;
    PicturePtr display_latinum;
    PicturePtr tit_plus;
    PicturePtr lat_plus;
    ZiffernAnzeige son_red;
    ZiffernAnzeige son_green;
    ZiffernAnzeige xe;
    ZiffernAnzeige lat;
    ZiffernAnzeige display;  ///< The credit.

    // Reels
    std::array<PicturePtr, zellen> w_pos;
    std::array<Lampe, zellen> w_pos_on;
    std::array<std::array<ParkBild, 3>, walzen> bg_walzen;  ///< By reel and `Serie`.
    PicturePtr w_rahmen;

    // Blue games, effects and notices
    PicturePtr wall;
    std::array<ParkBild, 4> kiste_fragezeichen;
    std::array<ParkBild, 7> win;  ///< The prizes, in the order of their codes.
    ParkBild finger_klk;
    ParkBild plenvik;
    ParkBild punkte;
    ParkBild warte_ende;
    ParkBild f_klein_200s;
    ParkBild f_klein_miss;
    PicturePtr bg_tmp;  ///< Covers the playfield while it is built.

    // Menu and windows
    PicturePtr bg_menu_a;
    ParkBild m_spielstart;
    ParkBild m_rl;
    ParkBild m_lat_tit;
    ParkBild m_einstellungen;
    ParkBild m_beenden;
    ParkBild windows_einst_a;
    ParkBild windows_rang;
    ParkBild windows_ende;
    ParkBild windows_ende_ungespeichert;  ///< The quit window where the last save failed.
    ParkBild windows_lt;
    Schalter e_sound_titel;
    Schalter e_sound_risiko;
    ParkBild b_daten_gesp;
    ParkBild b_nicht_gesp;  ///< In place of b_daten_gesp where the last save failed.
};

struct AutomatZustand;

// Each of these creates its pictures on top of the stage, in stacking order.
void spielfeld_aufbauen(AutomatZustand& z);
void walzenfenster_aufbauen(AutomatZustand& z);
void menu_aufbauen(AutomatZustand& z);

/// Shows one logo and parks the other four.
void zeige_logo(AutomatZustand& z, Logo logo);

/// One takt of the logo's blink.
void blinke_logo(AutomatZustand& z, bool hell);

/// Lights the first `anzahl` stars of a row and darkens the others.
void zeige_sterne(SternReihe& reihe, int anzahl);

}  // namespace plenvik
