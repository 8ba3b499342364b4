/*
 * Describes the left ladder as data: a fixed table of rungs, and a Seite that joins it to the
 * entry points, timings and parts of the machine's state that belong to this side. The draws in
 * ausspielung.cpp run on such a Seite without knowing which side it is, so what sets the left
 * apart is set here.
 */
#include "ladder_left/linke_seite.h"

namespace plenvik {
namespace {

using Z = MissionsZaehler;

constexpr Schritt coins = einstieg::coins_auszahlen_links;
constexpr Schritt sonder = einstieg::sonder_nehmen_red;
constexpr Schritt blau = einstieg::giga_show;
constexpr const CentSprossen::Werte& cent = cent_sprossen.links;

// The position in the table is the rung's number, from 0 at the bottom. A draw picks a rung by
// that number and stores its wert, so moving a row changes what is won: position 6 yields 300. The
// rows with zur_mittleren_ausspielung and zur_oberen_ausspielung lead to a draw rather than
// holding an amount. From 22 upwards to 44, faellt_auf names the wert one row below.
constexpr std::array<Stufe, oberste_sprosse + 1> stufen{{
    {.wert = 0},
    {.wert = cent[0], .ziel = coins, .automatik = 1, .verloren = &Z::miss_30_lose},
    {.wert = cent[1], .ziel = coins, .automatik = 1, .betreten = &Z::miss_50_risikoleiter},
    {.wert = cent[2], .ziel = coins, .automatik = 1},
    {.wert = cent[3],
     .ziel = coins,
     .automatik = 1,
     .verloren = &Z::miss_200_lose,
     .genommen = &Z::miss_200_nehmen},
    {.wert = zur_mittleren_ausspielung, .ziel = einstieg::aussp_mitte_links},
    {.wert = 300, .ziel = sonder, .automatik = 2, .pfeil = 3, .genommen = &Z::miss_3s_nehmen},
    {.wert = 600, .ziel = sonder, .automatik = 3, .pfeil = 2, .genommen = &Z::miss_6s_nehmen},
    {.wert = 1200, .ziel = sonder, .automatik = 4, .pfeil = 1, .genommen = &Z::miss_12s_nehmen},
    {.wert = 2500, .ziel = sonder, .automatik = 5, .stern = true},
    {.wert = zur_oberen_ausspielung, .ziel = einstieg::aussp_oben_links},
    {.wert = 11, .ziel = blau, .automatik = 7, .blaue_spiele = 1},
    {.wert = 22, .ziel = blau, .automatik = 8, .faellt_auf = 11, .blaue_spiele = 2},
    {.wert = 33, .ziel = blau, .automatik = 9, .faellt_auf = 22, .blaue_spiele = 3},
    {.wert = 44, .ziel = blau, .automatik = 10, .faellt_auf = 33, .blaue_spiele = 4},
    {.wert = 55, .ziel = blau, .blaue_spiele = 5, .genommen = &Z::miss_5_blaue},
}};

}  // namespace

Seite linke_seite(AutomatZustand& z) {
    // In each draw the blinks run for blinktakte and the fill-ups for fuelltakte, unless a stop
    // jumps to ziehen first. Even takte are lit, counting from 0, so the 17 below end lit, while
    // the 26 in the middle end dark. With its pause of one takt, the bottom draw spends 17 + 1 +
    // 39 = 57 takte on this, and the middle one, which has none, 26 + 53 = 79.
    return {
        .stufen = stufen,
        .unten = {.start = einstieg::aussp_unten_links,
                  .ziehen = einstieg::aussp_unten_ziehen_links,
                  .treffer = einstieg::aussp_unten_treffer_links,
                  .melodie = z.s_ausspielung_unten_links,
                  .blinktakte = 17,
                  .fuelltakte = 39,
                  .treffertakte = 9},
        .mitte = {.start = einstieg::aussp_mitte_links,
                  .ziehen = einstieg::aussp_mitte_ziehen_links,
                  .treffer = einstieg::aussp_mitte_treffer_links,
                  .melodie = z.s_ausspielung_mitte_links,
                  .blinktakte = 26,
                  .fuelltakte = 53,
                  .treffertakte = 8,
                  .treffer_zuerst = Zuerst::dunkel},
        .oben = {.start = einstieg::aussp_oben_links,
                 .ziehen = einstieg::aussp_oben_ziehen_links,
                 .treffer = einstieg::aussp_oben_treffer_links,
                 .melodie = z.s_ausspielung_oben_links,
                 .blinktakte = 38,
                 .fuelltakte = 40,
                 .treffertakte = 11},
        .risikoleiter = einstieg::risikoleiter_links,
        .risiko_win = einstieg::risiko_win_links,
        .risiko_lose = einstieg::risiko_lose_links,
        .nehmen = einstieg::nehmen_links,
        .stern_setzen = einstieg::stern_setzen_links,
        .sternenausspielung = einstieg::sternenausspielung_links,
        .coins_auszahlen = coins,
        .dunkel = {.gewinn = Dunkel::spalte, .verlust = Dunkel::spalte, .nehmen = Dunkel::spalte},
        .coins_je_zahlung = 10,
        .spielt_kistenpreise = false,
        .spalte = z.spalte_links,
        .stern_klein = z.stern_klein_links,
        .sterne = z.sterne_links,
        .sterne_setzen = z.sterne_links_setzen,
        .risiko_automatik = z.risiko_automatik_links,
    };
}

}  // namespace plenvik
