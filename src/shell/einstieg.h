/*
 * Names the steps of the main program at which routines begin, so that they can be laid down and
 * jumped to without bare numbers. Play runs on from one stretch into the next unless an action
 * jumps or halts. Moving a number therefore changes the timing around it, and a routine that grows
 * into steps already laid is refused by `Ablauf::belege` while the program is being built.
 */
#pragma once

namespace plenvik {

/// A step of a program, by its number.
struct Schritt {
    // Steps count from 1, so a Schritt left at 0 names none and `Ablauf::pruefe` refuses it.
    int nummer = 0;

    friend constexpr bool operator==(Schritt, Schritt) = default;
    // Knows no upper limit; a step past the end is noticed only when it is laid or jumped to.
    friend constexpr Schritt operator+(Schritt schritt, int weiter) { return {schritt.nummer + weiter}; }
};

/// The entry steps of the main program. The distances between them are the machine's clock.
namespace einstieg {

inline constexpr Schritt hochfahren{1};

// Game cycle
inline constexpr Schritt leerlauf{28};
inline constexpr Schritt walzen_drehen{36};
// The next entry follows at once, so there is room for a single step here.
inline constexpr Schritt walzen_auswerten{80};
inline constexpr Schritt xe_spiel_pruefen{81};
inline constexpr Schritt gewinnlinien_pruefen{83};
inline constexpr Schritt gewinn_kappen{134};
inline constexpr Schritt lat_feld_pruefen{135};
inline constexpr Schritt xe_feld_pruefen{136};
inline constexpr Schritt gewinn_verteilen{140};

// Right ladder
inline constexpr Schritt aussp_unten_rechts{142};
// Without a jump this comes 58 takte after 142, and the hit follows at the very next step.
inline constexpr Schritt aussp_unten_ziehen_rechts{200};
inline constexpr Schritt aussp_unten_treffer_rechts{201};
inline constexpr Schritt risikoleiter_rechts{210};
inline constexpr Schritt risiko_win_rechts{276};
inline constexpr Schritt risiko_lose_rechts{286};
inline constexpr Schritt nehmen_rechts{296};
inline constexpr Schritt aussp_mitte_rechts{316};
inline constexpr Schritt aussp_mitte_ziehen_rechts{395};
inline constexpr Schritt aussp_mitte_treffer_rechts{396};
inline constexpr Schritt aussp_oben_rechts{406};
inline constexpr Schritt aussp_oben_ziehen_rechts{485};
inline constexpr Schritt aussp_oben_treffer_rechts{486};
// The arrow steps exist on the right only, between 486 and 528.
inline constexpr Schritt bonuspfeil_aktivieren{498};
inline constexpr Schritt bonuspfeil_ausloesen{510};
inline constexpr Schritt stern_setzen_rechts{528};
inline constexpr Schritt sternenausspielung_rechts{547};
inline constexpr Schritt coins_auszahlen_rechts{637};

// Takes of special, jumbo and Latinum games
inline constexpr Schritt sonder_nehmen_red{648};
inline constexpr Schritt sonder_zaehlen_red{795};
inline constexpr Schritt sonder_nehmen_jumbo{804};
inline constexpr Schritt sonder_zaehlen_jumbo{972};
inline constexpr Schritt lat_nehmen{980};
inline constexpr Schritt lat_zaehlen{985};
inline constexpr Schritt lat_zaehlen_5{1010};

// Latinum stone field
inline constexpr Schritt lat_steine_setzen{1035};
inline constexpr Schritt lat_3er_pruefen{1085};

// Left ladder
inline constexpr Schritt aussp_unten_links{1171};
// Up to `nehmen_links` a left entry is its right twin plus 1029: 200 becomes 1229.
inline constexpr Schritt aussp_unten_ziehen_links{1229};
inline constexpr Schritt aussp_unten_treffer_links{1230};
inline constexpr Schritt risikoleiter_links{1239};
inline constexpr Schritt risiko_win_links{1305};
inline constexpr Schritt risiko_lose_links{1315};
inline constexpr Schritt nehmen_links{1325};
inline constexpr Schritt aussp_mitte_links{1345};
// Here the distance is 1030, as this stretch takes 80 steps from 1345 where the right one takes 79
// from 316. From `aussp_oben_links` it is 1029 again, so a left step cannot be had from a right
// one by a single offset.
inline constexpr Schritt aussp_mitte_ziehen_links{1425};
inline constexpr Schritt aussp_mitte_treffer_links{1426};
inline constexpr Schritt aussp_oben_links{1435};
inline constexpr Schritt aussp_oben_ziehen_links{1514};
inline constexpr Schritt aussp_oben_treffer_links{1515};
// With no arrow steps before it, the star entry lies only 999 after its twin: 528 becomes 1527.
inline constexpr Schritt stern_setzen_links{1527};
inline constexpr Schritt sternenausspielung_links{1546};
inline constexpr Schritt coins_auszahlen_links{1636};

// Blue games and full screens
inline constexpr Schritt giga_show{1647};
inline constexpr Schritt blaues_spiel{1785};
inline constexpr Schritt kisten_preis_ziehen{1853};
inline constexpr Schritt kisten_coins_auszahlen{1923};
inline constexpr Schritt blaues_spiel_ende{1935};
inline constexpr Schritt lat_vollbild{1947};
inline constexpr Schritt vollbild_show{1975};

// Xe games
inline constexpr Schritt xe_spiel{2071};
inline constexpr Schritt xe_zaehlen{2164};
inline constexpr Schritt xe_wege{2172};
inline constexpr Schritt xe_3er_pruefen{2443};
inline constexpr Schritt xe_steine_setzen{2529};

// Symbol pay of a special-game series
inline constexpr Schritt sonder_xlat{2579};
inline constexpr Schritt sonder_xlat_red{2581};
inline constexpr Schritt sonder_xlat_jumbo{2595};
inline constexpr Schritt sonder_xlat_auszahlen_jumbo{2640};

// Intro, exchange and missions
inline constexpr Schritt erststart_show{2651};
inline constexpr Schritt sonder_200_tausch{2660};
inline constexpr Schritt sonder_200_abbuchen{2680};
inline constexpr Schritt mission_erfuellt{2695};
inline constexpr Schritt mission_belohnen{2711};

// Leaderboard and quit
inline constexpr Schritt rangliste_laden{2724};
inline constexpr Schritt rangliste_seite_laden{2725};
inline constexpr Schritt rangliste_senden{2726};
inline constexpr Schritt rangliste_anzeigen{2738};
inline constexpr Schritt rangliste_warten{2739};
inline constexpr Schritt spiel_beenden{2744};
// The farewell has actions at 2763 and, after 21 empty steps, at 2785, so it ends before 2787.
inline constexpr Schritt abschied{2763};
inline constexpr Schritt kundenid_holen{2787};
inline constexpr Schritt kundenid_senden{2789};

}  // namespace einstieg

// Leaves the routine at 2789 at most 20 steps, 2789 to 2808.
inline constexpr int schritte_im_hauptprogramm = 2808;

}  // namespace plenvik
