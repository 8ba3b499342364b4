#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "shell/ablauf.h"
#include "shell/klaenge.h"
#include "shell/leiter_spalte.h"
#include "shell/maskierte_zahl.h"
#include "shell/missions_zaehler.h"
#include "shell/rangliste_protokoll.h"
#include "shell/spielfeld.h"
#include "shell/walzen_symbol.h"
#include "stage/stage.h"

namespace plenvik {

/// The kind of special games that is running; it is also the index of a reel's spinning picture.
enum class Serie { keine, rot, jumbo };

enum class RisikoAusgang { offen, gewonnen, verloren };

/// The intro plays once in each run of the program, after the menu has first been left.
enum class Intro { wartet, faellig, gelaufen };

/// What follows the full-screen show.
enum class NachDemChor { leerlauf, abbuchen, belohnen };

/// What the settings window changes, and a reset puts back.
struct Einstellungen {
    int vol = 30;            ///< Percent.
    int auszahlquote = 100;  ///< Percent; it sets the odds of a gamble.
    bool einst_titelsound = true;
    bool einst_risikosound = true;  ///< The jingles of the draws.
};

/// What the player has collected towards later games, and a reset takes away.
struct Guthaben {
    MaskierteZahl sonderspiele;
    bool jumbo_sonderspiele = false;  ///< The special games are a jumbo series.
    int gs_sonderspiele = 0;          ///< Blue games, 0 to 5.
    MaskierteZahl display_lat;        ///< Latinum games.
    MaskierteZahl display_x;          ///< Xe games.
    SteinFeld spiel_lat{};
    SteinFeld spiel_xe{};
    int sterne_rechts = 0;
    int sterne_links = 0;
    std::array<bool, 6> pfeil{};  ///< Bonus arrows at the left 1200, 600, 300 and the right 1000, 500, 200.
};

/// All state of the machine. Steps, picture programs and touch handlers read and write it directly.
/// Money is counted in hundredths of a coin.
struct AutomatZustand : Einstellungen, Guthaben, MissionsZaehler, Spielfeld, Klaenge {
    AutomatZustand(const Platform& umgebung, std::string_view rangliste_url);
    AutomatZustand(const AutomatZustand&) = delete;
    AutomatZustand& operator=(const AutomatZustand&) = delete;

    Serie serie() const;

    /// The menu has been left, and is fading the sound out by lowering `vol`.
    bool blendet_aus() const { return tmp2.has_value(); }

    /// Arms or disarms the stop button and both risk buttons.
    void knoepfe_scharf(bool scharf) { button_stop = button_risiko = scharf; }

    /// Credits coins won in play, with their sound.
    void coins_gutschreiben(int betrag);

    /// A random number times `hoechstens`, rounded: 0 and `hoechstens` come half as often as the others.
    int zufall(int hoechstens = 100);

    /// Draws `zufall` and counts how many of the ascending thresholds it reaches.
    int auslosen(std::span<const int> schwellen);

    Platform platform;
    Stage stage;
    Bildprogramme bildprogramme;
    LeiterSpalte spalte_rechts{jumbo_sonderspiele};
    LeiterSpalte spalte_links{jumbo_sonderspiele};

    // Credit and points
    MaskierteZahl coins = 5000;
    std::int64_t spiele = 0;
    MaskierteZahl latinum;
    MaskierteZahl titan;
    int latinum_plus = 0;  ///< Awarded, and waiting for the animation that credits them.
    int titan_plus = 0;
    bool display_coins_blinken = false;
    bool coins_blinken_tmp = false;  ///< The blinking credit is in its dark phase.

    // The spin
    std::array<int, walzen> pos{};  ///< The strip index of each reel's top row.
    WalzenFenster w{};
    int risk_v = 0;      ///< The spin's win; after a lost gamble, the value that was lost.
    int risiko_lat = 0;  ///< 5 for each line of three "lat"; for a window of nine, games still to count.
    int x_vorgabe = 0;   ///< Xe games still to count.

    // The ladders
    int risiko_vorgabe = 0;  ///< The value code in play; also a line's win and a crate's prize code.
    RisikoAusgang risiko_gewonnen = RisikoAusgang::offen;
    bool risiko_nehmen = false;
    bool risiko_manuell = false;  ///< A risk button was touched in this game, so no level gambles.
    bool abstoppen = false;       ///< End the lamp chase.
    int counter = 0;              ///< Undecided gamble cycles on this rung.
    int risiko_automatik_rechts = 0;
    int risiko_automatik_links = 0;
    bool sterne_rechts_setzen = false;
    bool sterne_links_setzen = false;
    int tmp = 0;  ///< What the running count-up has still to count.

    // Buttons
    bool button_risiko = false;  ///< Armed.
    bool button_stop = false;
    bool start_automatik = false;
    bool start_game = false;  ///< A game or a full-screen show is running.
    int fragebox_klick = 0;   ///< The crate touched, 1 to 4, or 0.

    // Blinkers and shows
    bool blinken = false;  ///< The marked lines and cells of the window blink.
    std::array<bool, 5> gewinn_blinken{};
    std::array<bool, zellen> xe_blinken{};
    bool titan_blinken = false;
    bool mauer = false;  ///< The wall is away.
    int finger_zeigen = 0;
    NachDemChor tmp_choir = NachDemChor::leerlauf;

    // Missions
    int mission = 1;                                        ///< 0 only between a reset and its mission step.
    double miss_aktuell = 0;                                ///< Progress brought over from an earlier run.
    std::array<double, missionen_erfuellt + 1> miss_anz{};  ///< Progress by mission, from `miss_func`.

    // Menu and windows
    std::string_view ver = "V1.05";
    bool fenster_laden_schliessen = false;  ///< Start-up has built the whole stage.
    bool hauptmenu = true;
    bool hauptmenu_warten = false;
    Intro first_play = Intro::wartet;
    bool restart = false;
    bool vollbild = false;
    bool windows_einstellungen = false;
    bool windows_rangliste = false;
    bool windows_beenden = false;
    bool windows_lat_tit = false;
    std::optional<int> tmp2;  ///< While the menu fades the sound out, the volume from before.
    int blende_schritt = 0;   ///< By how much each takt of that fade lowers the volume.

    // Leaderboard
    std::string link_rangliste;
    std::string link_rangliste_kid;
    std::string kundenid;
    std::string rl_name;
    double rl_rang = 0;
    std::int64_t rl_coins = 0;  ///< Totals of all that was ever won.
    std::int64_t rl_latinum = 0;
    std::int64_t rl_titan = 0;
    int rl_pages = 0;
    bool rl_change = false;
    int rl_anfrage = 0;  ///< Numbers the requests, so that the reply to an older one is told apart.
    bool rangliste_ok = false;
    std::vector<RanglistenZeile> rangliste;
};

}  // namespace plenvik
