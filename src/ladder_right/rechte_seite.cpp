/*
 * Describes the right ladder as data and lays down the taking of its Latinum games.
 * `rechte_seite()` joins the rung table to the entries, timings and lamps with which the routines
 * shared by both ladders work. `lat_nehmen()` is the target of the two Latinum rungs; it counts
 * the games one by one and then goes on to the jumbo show.
 */
#include "ladder_right/rechte_seite.h"

namespace plenvik {
namespace {

using Z = MissionsZaehler;

// This is also the side's `coins_auszahlen` entry. A loss recognises a cent rung by comparing the
// two, so they must stay the same.
constexpr Schritt coins = einstieg::coins_auszahlen_rechts;
constexpr Schritt sonder = einstieg::sonder_nehmen_red;
constexpr Schritt jumbo = einstieg::sonder_nehmen_jumbo;
constexpr Schritt latinum = einstieg::lat_nehmen;
constexpr const CentSprossen::Werte& cent = cent_sprossen.rechts;

// The place in the table is the rung. Codes must be unique, because the lookup stops at the first
// match: a second 2000 at rung 11 would be found at rung 9, hence 2001. From rung 6 up, the
// automatic level is the rung less 4; rung 10 is a draw, so level 6 gambles no more than level 5.
// Rung 15 has no level and is taken as soon as it is reached.
constexpr std::array<Stufe, oberste_sprosse + 1> stufen{{
    {.wert = 0},
    {.wert = cent[0], .ziel = coins, .automatik = 1},
    {.wert = cent[1], .ziel = coins, .automatik = 1},
    {.wert = cent[2], .ziel = coins, .automatik = 1},
    {.wert = cent[3], .ziel = coins, .automatik = 1, .genommen = &Z::miss_160_nehmen},
    {.wert = zur_mittleren_ausspielung, .ziel = einstieg::aussp_mitte_rechts},
    {.wert = 200, .ziel = sonder, .automatik = 2, .pfeil = 6},
    {.wert = 500, .ziel = sonder, .automatik = 3, .pfeil = 5},
    {.wert = 1000, .ziel = sonder, .automatik = 4, .pfeil = 4, .genommen = &Z::miss_10s_nehmen},
    {.wert = 2000, .ziel = sonder, .automatik = 5, .stern = true, .im_jumbo_auf = 4000},
    {.wert = zur_oberen_ausspielung, .ziel = einstieg::aussp_oben_rechts},
    {.wert = 2001, .ziel = jumbo, .automatik = 7},
    {.wert = 3000, .ziel = jumbo, .automatik = 8, .faellt_auf = 2001},
    {.wert = 4000, .ziel = jumbo, .automatik = 9, .faellt_auf = 2001},
    {.wert = 5, .ziel = latinum, .automatik = 10, .faellt_auf = 3000, .genommen = &Z::miss_5_lat_nehmen},
    {.wert = 10, .ziel = latinum, .genommen = &Z::miss_10_latinumspiele},
}};

/// Five takte a game, with the whole Latinum field lit for two of them. The last game is two takte short.
void lat_zaehlen(Folge& folge, AutomatZustand& z, int spiele) {
    // Each round adds one game to the display, so the count rises with the sound and the flash.
    const Zaehlrunde spiel{.takte = 5,
                           .zaehlen =
                               [&] {
                                   z.s_coins_lat.play();
                                   z.display_lat += 1;
                               },
                           .zeige = [&](bool an) { alle_setzen(z.spiel_lat_on, an); },
                           .dunkel_bei = 2};
    // Five games make 5 * 5 - 2 = 23 steps.
    folge.schritte(spiel.takte * spiele - 2, spiel);
}

}  // namespace

// The result refers to lamps, sounds and counters inside `z`, so `z` must outlive it.
Seite rechte_seite(AutomatZustand& z) {
    return {
        .stufen = stufen,
        .unten = {.start = einstieg::aussp_unten_rechts,
                  .ziehen = einstieg::aussp_unten_ziehen_rechts,
                  .treffer = einstieg::aussp_unten_treffer_rechts,
                  .melodie = z.s_ausspielung_unten,
                  .blinktakte = 17,
                  .fuelltakte = 39,
                  .fuellzyklus = 6,
                  .treffertakte = 9},
        .mitte = {.start = einstieg::aussp_mitte_rechts,
                  .ziehen = einstieg::aussp_mitte_ziehen_rechts,
                  .treffer = einstieg::aussp_mitte_treffer_rechts,
                  .melodie = z.s_ausspielung_mitte,
                  .blinktakte = 36,
                  .erster_takt_taub = true,
                  .fuelltakte = 42,
                  .treffertakte = 9},
        .oben = {.start = einstieg::aussp_oben_rechts,
                 .ziehen = einstieg::aussp_oben_ziehen_rechts,
                 .treffer = einstieg::aussp_oben_treffer_rechts,
                 .melodie = z.s_ausspielung_oben,
                 .blinktakte = 38,
                 .fuelltakte = 40,
                 .treffertakte = 11},
        .risikoleiter = einstieg::risikoleiter_rechts,
        .risiko_win = einstieg::risiko_win_rechts,
        .risiko_lose = einstieg::risiko_lose_rechts,
        .nehmen = einstieg::nehmen_rechts,
        .stern_setzen = einstieg::stern_setzen_rechts,
        .sternenausspielung = einstieg::sternenausspielung_rechts,
        .coins_auszahlen = coins,
        .dunkel = {.gewinn = Dunkel::spalte, .verlust = Dunkel::lampe, .nehmen = Dunkel::lampe},
        .coins_je_zahlung = 20,
        .spielt_kistenpreise = true,
        .spalte = z.spalte_rechts,
        .stern_klein = z.stern_klein_rechts,
        .sterne = z.sterne_rechts,
        .sterne_setzen = z.sterne_rechts_setzen,
        .risiko_automatik = z.risiko_automatik_rechts,
    };
}

void lat_nehmen(Ablauf& ablauf, AutomatZustand& z) {
    // A code of 5 jumps straight to the second count. A code of 10 falls through both counts, and
    // so gets 5 + 5 games.
    Folge folge = ablauf.ab(einstieg::lat_nehmen);
    folge
        .beginne_mit([&] {
            z.knoepfe_scharf(false);
            // From here on, a won gamble of 2000 leads to 4000 instead of the top draw.
            z.jumbo_sonderspiele = true;
        })
        .gehe_zu_wenn(einstieg::lat_zaehlen_5, [&] { return z.risiko_vorgabe == 5; })
        .warte(4)
        .bei(einstieg::lat_zaehlen)
        .beginne_mit([&] { ++z.latinum_plus; });
    lat_zaehlen(folge, z, 5);
    // The two takte of waiting make up for the shortened last game, so the second count follows in
    // the same rhythm of five.
    folge.warte(2).bei(einstieg::lat_zaehlen_5);
    lat_zaehlen(folge, z, 5);
    // The counting leaves the whole field blinked, so its lamps are set again from `spiel_lat`.
    folge.schritt([&] { setze_nach(z.spiel_lat_on, z.spiel_lat); }).gehe_zu(einstieg::sonder_nehmen_jumbo);
}

}  // namespace plenvik
