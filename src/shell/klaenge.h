/*
 * Ties each sound cue to the device that plays it, so that a caller plays a cue without repeating
 * its name or volume. A pair keeps a reference to the device and a view of the cue name, and play
 * passes both on with the one shared volume. A name missing from the cue list stops the build
 * instead of failing during play.
 */
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "assets/cues.h"
#include "platform/sound.h"

namespace plenvik {

/// A cue and its volume.
class SoundPaar {
public:
    /// A library name, checked when the program is compiled.
    struct Name {
        // A plain string literal converts to this, and consteval forces the conversion to run in
        // the compiler.
        consteval Name(const char* name) : text(name) {
            if (std::ranges::find(cue_names, text) == cue_names.end()) {
                // A throw that is reached in constant evaluation is a compile error, so a misspelt
                // cue never gets into the program.
                throw std::logic_error("the library has no such sound");
            }
        }

        // The result of a consteval call may point only to static storage, so the view cannot
        // outlive its characters.
        std::string_view text;
    };

    SoundPaar(Sound& sound, Name name) : sound_(sound), name_(name.text) {}

    void play() const { sound_.play(name_, cue_volume); }

private:
    // The device must outlive the pair. A reference member also means that a pair can be copied
    // but not assigned.
    Sound& sound_;
    std::string_view name_;
};

struct Klaenge {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // pairs below read this reference.
    Sound& sound;

    SoundPaar s_walzen_start{sound, "walzen_start"};
    SoundPaar s_walzen_stop{sound, "walzen_stop"};
    SoundPaar s_winline_1{sound, "winline_1"};
    SoundPaar s_winline_2{sound, "winline_2"};
    SoundPaar s_winline_3{sound, "winline_3"};
    SoundPaar s_coins_s{sound, "coins_s"};
    SoundPaar s_sonderspiele_sound{sound, "sonderspiele_sound"};
    SoundPaar s_plenvikwand03{sound, "plenvikwand03"};
    SoundPaar s_coins_lat{sound, "coins_lat"};
    SoundPaar s_coins_lat_xe{sound, "coins_lat_xe"};
    SoundPaar s_latinum_feld{sound, "latinum_feld"};
    SoundPaar s_lat_3er{sound, "lat_3er"};
    SoundPaar s_lat_plus_sound{sound, "lat_plus_sound"};
    SoundPaar s_tit_plus_sound{sound, "tit_plus_sound"};
    SoundPaar s_Welcome_to_My_Dream_1{sound, "Welcome_to_My_Dream_1"};
    SoundPaar s_settings_sound{sound, "settings_sound"};
    SoundPaar s_close_sound{sound, "close_sound"};
    SoundPaar s_ausspielung_unten{sound, "ausspielung_unten"};
    SoundPaar s_ausspielung_mitte{sound, "ausspielung_mitte"};
    SoundPaar s_ausspielung_oben{sound, "ausspielung_oben"};
    SoundPaar s_ausspielung_unten_links{sound, "ausspielung_unten_links"};
    SoundPaar s_ausspielung_mitte_links{sound, "ausspielung_mitte_links"};
    SoundPaar s_ausspielung_oben_links{sound, "ausspielung_oben_links"};
    SoundPaar s_treffer{sound, "treffer"};
    SoundPaar s_risiko_oben{sound, "risiko_oben"};
    SoundPaar s_risiko_unten{sound, "risiko_unten"};
    SoundPaar s_risiko_win{sound, "risiko_win"};
    SoundPaar s_risiko_lose{sound, "risiko_lose"};
    SoundPaar s_nehmen{sound, "nehmen"};
    SoundPaar s_bonuspfeil_an{sound, "bonuspfeil_an"};
    SoundPaar s_bonuspfeil_nehmen{sound, "bonuspfeil_nehmen"};
    SoundPaar s_stern_setzen{sound, "stern_setzen"};
    SoundPaar s_sternenausspielung{sound, "sternenausspielung"};
    SoundPaar s_nehmen_red{sound, "nehmen_red"};
    SoundPaar s_nehmen_jumbo{sound, "nehmen_jumbo"};
    SoundPaar s_win_giga{sound, "win_giga"};
    SoundPaar s_plasma_beam{sound, "plasma_beam"};
    SoundPaar s_Moonlight_Dream{sound, "Moonlight_Dream"};
    SoundPaar s_holiday_fireworks{sound, "holiday_fireworks"};
    SoundPaar s_titan_minus{sound, "titan_minus"};
    SoundPaar s_mauer_weg{sound, "mauer_weg"};
    SoundPaar s_vollbild_latinum{sound, "vollbild_latinum"};
    SoundPaar s_Vollbild_Choir{sound, "Vollbild_Choir"};
    SoundPaar s_fenster_klein{sound, "fenster_klein"};
};

}  // namespace plenvik
