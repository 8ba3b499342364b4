#pragma once

#include <array>
#include <string_view>

namespace plenvik {

/// The volume at which every cue is played, under the global gain.
inline constexpr double cue_volume = 0.9;

/// The library names of all sounds.
inline constexpr auto cue_names = std::to_array<std::string_view>({
    // Reels and evaluation
    "walzen_start",
    "walzen_stop",
    "winline_1",
    "winline_2",
    "winline_3",
    "coins_s",
    "sonderspiele_sound",
    "plenvikwand03",
    "coins_lat",
    "coins_lat_xe",
    "latinum_feld",
    "lat_3er",
    // Points, menu and windows
    "lat_plus_sound",
    "tit_plus_sound",
    "Welcome_to_My_Dream_1",
    "settings_sound",
    "close_sound",
    // Ladders
    "ausspielung_unten",
    "ausspielung_mitte",
    "ausspielung_oben",
    "ausspielung_unten_links",
    "ausspielung_mitte_links",
    "ausspielung_oben_links",
    "treffer",
    "risiko_oben",
    "risiko_unten",
    "risiko_win",
    "risiko_lose",
    "nehmen",
    "bonuspfeil_an",
    "bonuspfeil_nehmen",
    "stern_setzen",
    "sternenausspielung",
    // Shows and blue games
    "nehmen_red",
    "nehmen_jumbo",
    "win_giga",
    "plasma_beam",
    "Moonlight_Dream",
    "holiday_fireworks",
    "titan_minus",
    "mauer_weg",
    "vollbild_latinum",
    "Vollbild_Choir",
    "fenster_klein",
});

}  // namespace plenvik
