/*
 * Forms the idle loop to which the other routines return and from which the next spin starts. A
 * pass looks in turn at the special games, stars, stone fields, blue games, mission and pending
 * requests, and the first that has work takes the run elsewhere. Only a pass that finds nothing
 * reaches the spin or starts over. The requests are flags in the state, so they can be set at any
 * time and wait here for a point between two games.
 */
#include "cycle/leerlauf.h"

#include <utility>

#include "bonus/blaue_spiele.h"
#include "bonus/missionen.h"
#include "bonus/vollbild.h"
#include "cycle/spielstand.h"
#include "cycle/steinfelder.h"
#include "shell/rangliste_protokoll.h"

namespace plenvik {
namespace {

constexpr int nachfuellen_unter = 40;
constexpr int nachfuellung = 500;
constexpr int mindestens_zum_drehen = 20;

// Saving comes at the start of the pass, so what the last routine changed is written before
// anything new begins.
void durchlauf_beginnen(AutomatZustand& z) {
    z.knoepfe_scharf(false);
    z.titan_blinken = true;
    zeige_serie(z);
    spielstand_schreiben(z);
}

void sterne_pruefen(Ablauf& ablauf, const Seite& seite) {
    // Reading the request also clears it, so one request sets one star.
    if (std::exchange(seite.sterne_setzen, false)) {
        ablauf.gehe_zu(seite.stern_setzen);
    }
    // A full row is emptied before the draw starts, or the next pass would start the draw again.
    if (seite.sterne >= std::ssize(seite.stern_klein)) {
        seite.sterne = 0;
        ablauf.gehe_zu(seite.sternenausspielung);
    }
}

// The pictures are brought in line with the fields before a full line sends the run away. Latinum
// comes first; a full Xe line stays in its field meanwhile.
void steinfelder_pruefen(Ablauf& ablauf, AutomatZustand& z) {
    setze_nach(z.spiel_lat_on, z.spiel_lat);
    setze_nach(z.spiel_xe_on, z.spiel_xe);
    if (hat_volle_linie(z.spiel_lat)) {
        ablauf.gehe_zu(einstieg::lat_3er_pruefen);
    } else if (hat_volle_linie(z.spiel_xe)) {
        ablauf.gehe_zu(einstieg::xe_3er_pruefen);
    }
}

/// The credit, the points and all that the leaderboard knows are kept.
void zuruecksetzen(AutomatZustand& z) {
    // Assigning to the base part puts all settings back to their defaults and leaves the rest of
    // the state alone.
    static_cast<Einstellungen&>(z) = {};
    if (z.blendet_aus()) {
        z.tmp2 = z.vol;  // Or the end of the fade would bring the old volume back.
    }
    static_cast<Guthaben&>(z) = {};
    // mission_belohnen follows and counts this up to 1, without a reward.
    z.mission = 0;
    z.miss_aktuell = 0;
    zeige_steine_und_pfeile(z);
    blaue_spiele_abraeumen(z);
}

/// One request a pass; the others stay pending. The reset comes first, since it leaves the machine
/// without a mission until it has been through the mission step.
void anfragen_bedienen(Ablauf& ablauf, AutomatZustand& z) {
    if (std::exchange(z.restart, false)) {
        zuruecksetzen(z);
        ablauf.gehe_zu(einstieg::mission_belohnen);
    } else if (z.first_play == Intro::faellig) {
        // Moved on before the jump, so the show runs once and not on every pass.
        z.first_play = Intro::gelaufen;
        ablauf.gehe_zu(einstieg::erststart_show);
    } else if (z.windows_beenden) {
        ablauf.gehe_zu(einstieg::spiel_beenden);
    } else if (z.windows_rangliste) {
        // Without a valid id the leaderboard cannot be asked for directly, so the id is fetched
        // first.
        ablauf.gehe_zu(ist_kundenid(z.kundenid) ? einstieg::rangliste_laden : einstieg::kundenid_holen);
    }
}

void zurueck_zum_menu(AutomatZustand& z) {
    z.hauptmenu = true;
    z.warte_ende.parke();
    if (z.gs_sonderspiele > 0) {
        z.sound.stop_all();  // The crate music would play on under the title music.
    }
}

void spiel_abschliessen(Ablauf& ablauf, AutomatZustand& z) {
    z.start_game = false;
    // 39 coins become 539, while 40 stay as they are.
    if (z.coins < nachfuellen_unter) {
        z.coins += nachfuellung;
    }
    anfragen_bedienen(ablauf, z);
    // The wish for the menu is met only here, after the game has been settled.
    if (std::exchange(z.hauptmenu_warten, false)) {
        zurueck_zum_menu(z);
    }
}

// Open blue games block the reels, even if the automatic start is switched on after the step that
// would have played them.
bool darf_drehen(const AutomatZustand& z) {
    return z.start_automatik && z.coins >= mindestens_zum_drehen && z.gs_sonderspiele == 0;
}

}  // namespace

// miss_func has to come directly before the mission test, which reads the progress it stores. The
// exchange is held back while the main menu is open and caught up on a later pass.
void leerlauf(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    ablauf.ab(einstieg::leerlauf)
        .schritt([&] { durchlauf_beginnen(z); })
        .beginne_mit([&] {
            alle_setzen(z.w_pos_on, false);
            zeige_sternreihen(z);
        })
        .gehe_zu_wenn(einstieg::sonder_200_tausch,
                      [&] { return z.sonderspiele > sonderspiele_je_titan && !z.hauptmenu; })
        .schritt([&] {
            sterne_pruefen(ablauf, leitern.rechts);
            sterne_pruefen(ablauf, leitern.links);
        })
        .schritt([&] { steinfelder_pruefen(ablauf, z); })
        .gehe_zu_wenn(einstieg::blaues_spiel, [&] { return z.gs_sonderspiele > 0 && z.start_automatik; })
        .beginne_mit([&] { miss_func(z); })
        .gehe_zu_wenn(einstieg::mission_erfuellt, [&] { return mission_ist_erfuellt(z); })
        .schritt([&] { spiel_abschliessen(ablauf, z); })
        .schritt([&] { ablauf.gehe_zu(darf_drehen(z) ? einstieg::walzen_drehen : einstieg::leerlauf); });
}

void zeige_serie(AutomatZustand& z) {
    // The number behind serie() picks the logo, so this order must follow the enum and grow with
    // it.
    constexpr std::array logo_der_serie{Logo::normal, Logo::red, Logo::green};
    z.jumbo_sonderspiele = z.serie() == Serie::jumbo;
    zeige_logo(z, logo_der_serie[static_cast<std::size_t>(z.serie())]);
    z.spalte_rechts.gruene_platten(z.jumbo_sonderspiele);
    z.spalte_links.gruene_platten(z.jumbo_sonderspiele);
}

void zeige_sternreihen(AutomatZustand& z) {
    zeige_sterne(z.stern_klein_rechts, z.sterne_rechts);
    zeige_sterne(z.stern_klein_links, z.sterne_links);
}

// Also needed after a reset, which changes the fields but not the pictures that show them.
void zeige_steine_und_pfeile(AutomatZustand& z) {
    setze_nach(z.spiel_lat_on, z.spiel_lat);
    setze_nach(z.spiel_xe_on, z.spiel_xe);
    setze_nach(z.bonuspfeil, z.pfeil);
}

}  // namespace plenvik
