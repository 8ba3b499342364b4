/*
 * Runs the menu's windows, the controls of the settings window and the farewell on quitting. A
 * window's program watches a flag: a touch elsewhere sets it, the close button clears it, and the
 * program opens or closes the picture in step. The settings hook into that cycle to show, wire and
 * park their switches.
 */
#include "shell/fenster.h"

#include <string>
#include <utility>

#include "shell/hauptmenu.h"

namespace plenvik {
namespace {

// In whole pixels, so the travel must be at least 100: less would give 0 here and a division by
// zero in `onSliderMove`.
constexpr int pixel_je_prozent = layout::slider_travel / 100;

void rssClick_close(AutomatZustand& z, bool& offen) {
    offen = false;
    z.s_close_sound.play();
}

void zeige_schalter(Schalter& schalter, bool ein) {
    schalter.ein.set(ein);
    schalter.aus.set(!ein);
}

void schalten(AutomatZustand& z, Schalter& schalter, bool& einstellung, bool ein) {
    z.s_close_sound.play();
    einstellung = ein;
    zeige_schalter(schalter, ein);
}

void rssClick_titel(AutomatZustand& z, bool ein) {
    if (!ein) {
        // Comes before `schalten`, whose own sound would otherwise be cut off. `titelmusik` comes
        // last because it reads the setting just stored.
        z.sound.stop_all();
    }
    schalten(z, z.e_sound_titel, z.einst_titelsound, ein);
    titelmusik(z);
}

void rssClick_full_screen(AutomatZustand& z) {
    z.vollbild = !z.vollbild;
    z.platform.host.set_scaling(z.vollbild ? Scaling::exact_fit : Scaling::show_all);
}

void rssClick_restart(AutomatZustand& z) {
    z.restart = true;
    rssClick_close(z, z.windows_einstellungen);
}

void beschrifte(Picture& kopf, int prozent) {
    kopf.text_field("txtTF").text = std::to_string(prozent) + "%";
}

void onSliderMove(Picture& kopf, int& prozent) {
    // Adding half a percent's pixels rounds to the nearest: at 4 pixels a percent, 9 gives 2 and
    // 10 gives 3.
    prozent = (kopf.place.x + pixel_je_prozent / 2) / pixel_je_prozent;
    beschrifte(kopf, prozent);
}

void regler_stellen(Stage& stage, Picture& regler, int& prozent) {
    Picture& kopf = regler.child("head");
    kopf.on_press = [&] { stage.start_drag(layout::slider_travel, [&] { onSliderMove(kopf, prozent); }); };
    // This is repeated while the window is open, so the head also settles on whole percents.
    kopf.place.x = prozent * pixel_je_prozent;
    beschrifte(kopf, prozent);
}

void einstellungen_verdrahten(AutomatZustand& z) {
    Picture& fenster = *z.windows_einst_a;
    fenster.child("rss_full_screen").on_tap = [&] { rssClick_full_screen(z); };
    fenster.child("rss_restart").on_tap = [&] { rssClick_restart(z); };
    regler_stellen(z.stage, fenster.child("slider"), z.vol);
    regler_stellen(z.stage, fenster.child("slider2"), z.auszahlquote);

    // The picture `ein` is the one set while the sound is on, so touching it switches off.
    z.e_sound_titel.ein->on_tap = [&] { rssClick_titel(z, false); };
    z.e_sound_titel.aus->on_tap = [&] { rssClick_titel(z, true); };
    z.e_sound_risiko.ein->on_tap = [&] { schalten(z, z.e_sound_risiko, z.einst_risikosound, false); };
    z.e_sound_risiko.aus->on_tap = [&] { schalten(z, z.e_sound_risiko, z.einst_risikosound, true); };
}

void schalter_zeigen(AutomatZustand& z) {
    zeige_schalter(z.e_sound_titel, z.einst_titelsound);
    zeige_schalter(z.e_sound_risiko, z.einst_risikosound);
}

void schalter_parken(AutomatZustand& z) {
    for (Schalter* schalter : {&z.e_sound_titel, &z.e_sound_risiko}) {
        schalter->ein.parke();
        schalter->aus.parke();
    }
}

}  // namespace

void fenster_programm(AutomatZustand& z, Picture& fenster, bool& offen, FensterAktionen aktionen) {
    // Steps 1 and 2 wait for the flag, 3 to 6 pass empty, 7 ends the opening, 8 and 9 alternate
    // while the window is open, and 10 begins the closing. The close handler shares step 8 and is
    // set anew at each pass. The picture needs at least 10 steps, and `offen` is held by
    // reference, so it must outlive the program.
    z.bildprogramme.starte(fenster)
        .ab()
        .warte_solange([&] { return !offen; })
        .warte(4)
        .schritt(std::move(aktionen.beim_oeffnen))
        .schleife()
        .beginne_mit([&] { fenster.child("rss_close").on_tap = [&] { rssClick_close(z, offen); }; })
        .schritt(std::move(aktionen.solange_offen))
        .solange([&] { return offen; })
        .schritt(std::move(aktionen.beim_schliessen));
}

void einstellungen_programm(AutomatZustand& z) {
    fenster_programm(z, *z.windows_einst_a, z.windows_einstellungen,
                     {.beim_oeffnen = [&] { schalter_zeigen(z); },
                      .solange_offen = [&] { einstellungen_verdrahten(z); },
                      .beim_schliessen = [&] { schalter_parken(z); }});
}

void spiel_beenden(Ablauf& ablauf, AutomatZustand& z) {
    ablauf.ab(einstieg::spiel_beenden).gehe_zu(einstieg::abschied);
    ablauf.ab(einstieg::abschied)
        .schritt([&] {
            (z.platform.store.saves() ? z.b_daten_gesp : z.b_nicht_gesp).zeige();
            for (ParkBild* knopf : {&z.m_spielstart, &z.m_rl, &z.m_lat_tit, &z.m_einstellungen}) {
                knopf->parke();
            }
        })
        .warte(21)
        .schritt([&] {
            // Parks both, since which of them was shown 22 takte earlier is not stored.
            z.b_daten_gesp.parke();
            z.b_nicht_gesp.parke();
            z.windows_beenden = false;
            z.platform.timer.stop();
            ablauf.halt();
        });
}

}  // namespace plenvik
