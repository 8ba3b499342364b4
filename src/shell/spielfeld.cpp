/*
 * Creates the pictures of the playing field, the reel window and the menu, and keeps those that
 * change later in the state. A picture added later lies above the earlier ones, so the order of
 * calls and statements is the layering, and moving a line can hide something. Lamps are lit twins
 * over unlit plates and start parked, as the windows do. The functions at the end only move
 * pictures that have already been built.
 */
#include "shell/spielfeld.h"

#include <span>

#include "assets/layout.h"
#include "shell/automat_zustand.h"

namespace plenvik {
namespace {

// Adds the unlit pictures. They never change, so no handle to them is kept.
void platten(Stage& stage, std::string_view name, std::span<const Point> plaetze) {
    for (const Point platz : plaetze) {
        stage.add(name, platz);
    }
}

// Creates the lit twins, parked and therefore dark. It has to run after platten for the same
// places, or the plates would cover the lamps.
template <std::size_t N>
std::array<Lampe, N> lampen(Stage& stage, std::string_view name, const std::array<Point, N>& plaetze) {
    std::array<Lampe, N> reihe;
    for (std::size_t i = 0; i < N; ++i) {
        reihe[i] = {stage, lit_name(name), plaetze[i]};
    }
    return reihe;
}

void gehaeuse_aufbauen(AutomatZustand& z) {
    z.stage.add("bg", {0, 0});
    z.stage.add("display_coins", {360, 3});
    z.button_rsk_links = z.stage.add("_button_rsk", {20, 700});
    z.button_rsk_rechts = z.stage.add("_button_rsk", {500, 700});
    z.button_aut = z.stage.add("_button_aut", {350, 700});
    z.button_stp = z.stage.add("_button_stp", {190, 700});
    z.button_set = z.stage.add("_button_set", {0, 0});
}

void kopf_aufbauen(AutomatZustand& z) {
    for (std::size_t i = 0; i < z.logo.size(); ++i) {
        z.logo[i] = {z.stage, layout::logos[i], layout::logo_place};
    }
    // All logos are created parked at one place, so without this call none would be visible.
    zeige_logo(z, Logo::normal);

    constexpr Point titan{165, 114};
    constexpr Point latinum{365, 114};
    z.display_titan = z.stage.add("display_titan_big", titan);
    z.display_latinum = z.stage.add("display_latinum_big", latinum);
    // The credit animations share the places of the displays and come after them, so that they
    // play on top.
    z.lat_plus = z.stage.add("lat_plus", latinum);
    z.tit_plus = z.stage.add("tit_plus", titan);
}

void sterne_aufbauen(AutomatZustand& z) {
    platten(z.stage, "stern_klein", layout::left_stars);
    platten(z.stage, "stern_klein", layout::right_stars);
    z.stern_klein_links = lampen(z.stage, "stern_klein", layout::left_stars);
    z.stern_klein_rechts = lampen(z.stage, "stern_klein", layout::right_stars);
}

FeldLampen steinfeld_aufbauen(Stage& stage, std::string_view stein, int x, int x_der_linien) {
    const auto plaetze = layout::stone_places(x);
    // The lines go in before the stones, which therefore lie over them.
    stage.add("spiel_latinum_linien", {x_der_linien, 442});
    platten(stage, stein, plaetze);
    return lampen(stage, stein, plaetze);
}

void steinfelder_aufbauen(AutomatZustand& z) {
    z.stage.add("display_latinum", {142, 390});
    z.spiel_lat_on = steinfeld_aufbauen(z.stage, "spiel_latinum_icon", 142, 165);
    z.stage.add("display_xe", {318, 390});
    z.spiel_xe_on = steinfeld_aufbauen(z.stage, "spiel_xe_icon", 317, 340);
}

void bonuspfeile_aufbauen(AutomatZustand& z) {
    platten(z.stage, "bonuspfeil_rechts", layout::right_arrows);
    platten(z.stage, "bonuspfeil_links", layout::left_arrows);
    // The last place of each table is the top arrow, so the assignment below reverses both
    // columns: links[2] becomes flag 0 and rechts[0] becomes flag 5.
    const auto rechts = lampen(z.stage, "bonuspfeil_rechts", layout::right_arrows);
    const auto links = lampen(z.stage, "bonuspfeil_links", layout::left_arrows);
    // The flags count from the top down, the left ladder first.
    z.bonuspfeil = {links[2], links[1], links[0], rechts[2], rechts[1], rechts[0]};
}

void blaues_spiel_aufbauen(AutomatZustand& z) {
    z.wall = z.stage.add("_mauer", layout::wall_place);
    for (int kiste = 0; kiste < std::ssize(layout::crates); ++kiste) {
        z.kiste_fragezeichen[kiste] = {z.stage, layout::crates[kiste], layout::crate_place(kiste)};
    }
    for (std::size_t preis = 0; preis < z.win.size(); ++preis) {
        // All prizes start parked at place 0. To appear at another place, a prize has to be moved
        // with verschiebe first.
        z.win[preis] = {z.stage, layout::prizes[preis], layout::prize_place(0)};
    }
    z.finger_klk = {z.stage, "_finger", {455, 620}};
}

void fenster_aufbauen(AutomatZustand& z) {
    constexpr Point platz{20, 100};
    z.stage.add("_fenster_einstellungen", parked(platz));
    z.windows_einst_a = {z.stage, "_fenster_einstellungen_android", platz};
    z.windows_rang = {z.stage, "_fenster_rangliste", {0, 0}};
    z.windows_ende = {z.stage, "_fenster_beenden", platz};
    z.windows_ende_ungespeichert = {z.stage, "_fenster_beenden_ungespeichert", platz};
    z.windows_lt = {z.stage, "_fenster_lat_tit", platz};
    z.stage.add("_fenster_rl_lokal", parked(platz));

    // Both pictures of a switch share one place and start parked, so the switch shows nothing
    // until one of them is set. They follow the windows in order to lie on top of them.
    z.e_sound_titel.ein = {z.stage, "_sound_titel_ein", {50, 170}};
    z.e_sound_titel.aus = {z.stage, "_sound_titel_aus", {50, 170}};
    z.e_sound_risiko.aus = {z.stage, "_sound_risiko_aus", {50, 260}};
    z.e_sound_risiko.ein = {z.stage, "_sound_risiko_ein", {50, 260}};

    z.stage.add("_bitte_warten", parked({110, 500}));
    z.b_daten_gesp = {z.stage, "_daten_gespeichert", {110, 500}};
    z.b_nicht_gesp = {z.stage, "_daten_nicht_gespeichert", {110, 500}};
}

}  // namespace

void spielfeld_aufbauen(AutomatZustand& z) {
    // The cabinet comes first because its background has to lie beneath everything else.
    gehaeuse_aufbauen(z);
    z.spalte_links.aufbauen(z.stage, layout::left_plates, "pfeil_stern_links", {105, 260});
    z.spalte_rechts.aufbauen(z.stage, layout::right_plates, "pfeil_stern_rechts", {310, 260});
    kopf_aufbauen(z);
    sterne_aufbauen(z);
    steinfelder_aufbauen(z);
    bonuspfeile_aufbauen(z);
    blaues_spiel_aufbauen(z);
    z.plenvik = {z.stage, "_plenvikwand", {100, 120}};
    z.punkte = {z.stage, "_punkte_anzeigen", {230, 130}};
    z.warte_ende = {z.stage, "warte_ende", {150, 0}};
    // Added last, so this second background lies over everything built above.
    z.bg_tmp = z.stage.add("bg", {0, 0});
}

void walzenfenster_aufbauen(AutomatZustand& z) {
    // The series is the outer loop, so all reels of series 0 lie beneath those of series 1,
    // although the array is indexed by reel first.
    for (std::size_t serie = 0; serie < 3; ++serie) {
        for (int walze = 0; walze < walzen; ++walze) {
            z.bg_walzen[walze][serie] = {z.stage, layout::spinning_reels[walze][serie],
                                         layout::spinning_reel_place(walze)};
        }
    }
    // This goes in at a fixed index instead of on top, so the pictures below that index must
    // already exist. Adding or dropping one of them changes what the panel covers.
    z.stage.insert(layout::reel_panel_index, "walzenpanel_black", layout::reel_panel_place);
    z.w_rahmen = z.stage.add("w_rahmen", layout::reel_panel_place);
    z.f_klein_200s = {z.stage, "_fenster_klein_200s", {20, 190}};
    z.f_klein_miss = {z.stage, "_fenster_klein_miss", {20, 190}};
}

void menu_aufbauen(AutomatZustand& z) {
    // Paired with layout::menu_buttons by position, so the two orders have to match.
    const std::array knoepfe{&z.m_spielstart, &z.m_rl, &z.m_lat_tit, &z.m_einstellungen, &z.m_beenden};
    for (std::size_t i = 0; i < knoepfe.size(); ++i) {
        *knoepfe[i] = ParkBild(z.stage.add(layout::menu_buttons[i].picture, layout::menu_buttons[i].place));
    }
    // The windows come after the buttons, so that an open window covers them.
    fenster_aufbauen(z);
}

void zeige_logo(AutomatZustand& z, Logo logo) {
    // Parking all logos first leaves exactly one visible. The value of the enumerator is the
    // index, so Logo has to keep the order of layout::logos.
    alle_setzen(z.logo, false);
    z.logo[static_cast<std::size_t>(logo)].zeige();
}

void blinke_logo(AutomatZustand& z, bool hell) {
    zeige_logo(z, hell ? Logo::on : Logo::normal);
}

void zeige_sterne(SternReihe& reihe, int anzahl) {
    // Every star is written, so a smaller count also puts stars out. A count of 3 lights indices 0
    // to 2, 0 lights none, and a count beyond the row lights them all.
    for (int stern = 0; stern < std::ssize(reihe); ++stern) {
        reihe[stern].set(stern < anzahl);
    }
}

}  // namespace plenvik
