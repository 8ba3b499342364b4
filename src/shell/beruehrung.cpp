/*
 * Turns touches into changes of the shared state, and lets the lamps of the control buttons follow
 * that state. The handlers mostly set flags, play a sound or open a window, and leave the rest to
 * the step programs that read those flags. Handlers and lamp programs keep references to `z`, so
 * it must outlive them.
 */
#include "shell/beruehrung.h"

namespace plenvik {
namespace {

constexpr int hoechste_automatik = 10;

void rssClick_risiko(AutomatZustand& z, int& risiko_automatik) {
    // An armed button draws the outcome at once and then ends the lamp chase. Unarmed, the same
    // button sets the automatic level, but only between games and with no blue games left.
    if (z.button_risiko) {
        rssClick_automatik(z);
        z.abstoppen = true;
        z.risiko_manuell = true;
    } else if (!z.start_game && z.gs_sonderspiele == 0) {
        // The levels form a ring: 9 goes to 10, and 10 back to 0.
        risiko_automatik = (risiko_automatik + 1) % (hoechste_automatik + 1);
    }
}

void rssClick_stop(AutomatZustand& z) {
    if (z.button_stop) {
        z.risiko_nehmen = true;
        z.abstoppen = true;
    }
}

void rssClick_autostart(AutomatZustand& z) {
    z.start_automatik = !z.start_automatik;
}

void rssClick_menu(AutomatZustand& z) {
    z.s_settings_sound.play();
    // Only a request: `hauptmenu` itself is not changed here.
    z.hauptmenu_warten = true;
    if (z.start_automatik || z.start_game) {
        z.start_automatik = false;
        z.warte_ende.zeige();
    }
}

void rssClick_spielstart(AutomatZustand& z) {
    z.hauptmenu = false;
    z.s_risiko_win.play();
    // Leaving the menu again must not make an intro due that has already run.
    if (z.first_play == Intro::wartet) {
        z.first_play = Intro::faellig;
    }
}

void fenster_oeffnen(AutomatZustand& z, ParkBild& fenster, bool& offen) {
    z.s_risiko_win.play();
    fenster.zeige();
    offen = true;
}

void rssClick_beenden(AutomatZustand& z) {
    // The window says goodbye as the stored game is: a failure told as success would lose the player's play.
    fenster_oeffnen(z, z.platform.store.saves() ? z.windows_ende : z.windows_ende_ungespeichert,
                    z.windows_beenden);
    z.platform.host.quit();
}

/// A control button's program has a long round and a short one, which is only its first and its last step.
enum class LangeRunde { wenn_an, wenn_aus };

/// The lamp follows `an` at every step: at step 1 alone, autostart would answer over a second late.
void knopf_programm(AutomatZustand& z, Picture& knopf, std::string_view taste, const bool& an,
                    LangeRunde lang) {
    const auto lampe = [&knopf, &kappe = knopf.child(taste), &an] { knopf.lit = kappe.lit = an; };
    const Schritt letzter{knopf.playhead.length()};
    // With 30 steps, step 1 sets the lamp and then goes on to 2 or jumps to 30. The 29 steps laid
    // after it run from 2 to 30, so the short round sets the lamp at both its steps.
    z.bildprogramme.starte(knopf)
        .ab()
        .beginne_mit(lampe)
        .gehe_zu_wenn(letzter, [&an, lang] { return an != (lang == LangeRunde::wenn_an); })
        .schritte(letzter.nummer - 1, [lampe](int) { lampe(); });
}

}  // namespace

void beruehrungen_verdrahten(AutomatZustand& z) {
    z.button_rsk_links->child("btn_rsk").on_tap = [&] { rssClick_risiko(z, z.risiko_automatik_links); };
    z.button_rsk_rechts->child("btn_rsk").on_tap = [&] { rssClick_risiko(z, z.risiko_automatik_rechts); };
    z.button_aut->child("btn_aut").on_tap = [&] { rssClick_autostart(z); };
    z.button_stp->child("btn_stp").on_tap = [&] { rssClick_stop(z); };
    z.button_set->child("btn_set").on_tap = [&] { rssClick_menu(z); };

    for (int kiste = 0; kiste < std::ssize(z.kiste_fragezeichen); ++kiste) {
        Picture& deckel = z.kiste_fragezeichen[kiste]->child(layout::crate_children[kiste]);
        // The index is copied, as the loop variable is gone by the time of a touch. Adding 1 keeps
        // 0 free for no crate.
        deckel.on_tap = [&z, kiste] { z.fragebox_klick = kiste + 1; };
    }

    z.m_spielstart->on_tap = [&] { rssClick_spielstart(z); };
    z.m_rl->on_tap = [&] { fenster_oeffnen(z, z.windows_rang, z.windows_rangliste); };
    z.m_lat_tit->on_tap = [&] { fenster_oeffnen(z, z.windows_lt, z.windows_lat_tit); };
    z.m_einstellungen->on_tap = [&] { fenster_oeffnen(z, z.windows_einst_a, z.windows_einstellungen); };
    z.m_beenden->on_tap = [&] { rssClick_beenden(z); };
}

void knopf_programme(AutomatZustand& z) {
    knopf_programm(z, *z.button_rsk_links, "btn_rsk", z.button_risiko, LangeRunde::wenn_an);
    knopf_programm(z, *z.button_rsk_rechts, "btn_rsk", z.button_risiko, LangeRunde::wenn_an);
    knopf_programm(z, *z.button_aut, "btn_aut", z.start_automatik, LangeRunde::wenn_aus);
    knopf_programm(z, *z.button_stp, "btn_stp", z.button_stop, LangeRunde::wenn_an);
}

void rssClick_automatik(AutomatZustand& z) {
    // By the code alone, so the right ladder's 200, which is two special games, is favoured as well.
    const bool beguenstigt = CentSprossen::hat(cent_sprossen.rechts, z.risiko_vorgabe) ||
                             CentSprossen::hat(cent_sprossen.links, z.risiko_vorgabe);

    // At 100 percent q is 102 / 5 = 20, so draws from 26 to 74 win, about 49 in 100. With the 8
    // for a favoured value, 18 to 82 win, about 65 in 100.
    const int q = (z.auszahlquote + 2) / 5 + (beguenstigt ? 8 : 0);
    const int r = z.zufall();
    z.risiko_gewonnen = 45 - q < r && r < 55 + q ? RisikoAusgang::gewonnen : RisikoAusgang::verloren;
}

}  // namespace plenvik
