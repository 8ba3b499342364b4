/*
 * Each show is a chain of steps on the shared state: lamps and sound first, then a count that
 * turns the taken value into special games. The count uses up tmp but leaves risiko_vorgabe alone,
 * because the blink looks up the taken rung by it. The steps hold references to the state and the
 * ladders, so both must outlive them.
 */
#include "shows/nehmen_shows.h"

#include "ladder_right/lampen_folge.h"

namespace plenvik {
namespace {

constexpr int wert_eines_spiels = 100;
constexpr Sprossen sonder_sprossen = Sprossen::von_bis(6, 9);
constexpr Sprossen jumbo_sprossen = Sprossen::von_bis(11, 13);

void show_beginnen(AutomatZustand& z) {
    z.knoepfe_scharf(false);
    z.titan_blinken = false;
}

/// One takt of the blink of the taken rung, if that is among these `sprossen` of this side.
void blinke_gewinn(const AutomatZustand& z, const Seite& seite, Sprossen sprossen, bool hell) {
    seite.spalte.blinke(seite.sprosse(z.risiko_vorgabe), hell, sprossen);
}

/// Credits one game for each full hundred of `tmp`.
void sonder_zaehlen(Folge& folge, AutomatZustand& z, const std::function<void(bool)>& blinken) {
    folge.warte(1)
        .schritt([blinken] { blinken(true); })
        .zaehle({.takte = 3,
                 .zaehlen =
                     [&] {
                         z.s_coins_s.play();
                         // A tmp of 250 credits two games and leaves 50, which fails the condition
                         // below.
                         z.tmp -= wert_eines_spiels;
                         z.sonderspiele += 1;
                         ++z.miss_250_sonder;
                     },
                 .zeige = blinken,
                 .hell_bei = 1},
                [&] { return z.tmp >= wert_eines_spiels; })
        .beginne_mit([&] { z.fragebox_klick = 0; })
        .gehe_zu(einstieg::leerlauf);
}

}  // namespace

// The entry sonder_zaehlen_red lies after the lamps and loads tmp itself, so a run that starts
// there counts without the show.
void sonder_nehmen_red(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    Folge folge = ablauf.ab(einstieg::sonder_nehmen_red);
    folge
        .schritt([&] {
            z.s_nehmen_red.play();
            show_beginnen(z);
        })
        .schritte(71, lauf_mit_logo(z, klettern))
        .beginne_mit([&] { zeige_logo(z, Logo::on); })
        .schritte(58, lauf(z, schachbrett))
        .schritte(15, lauf(z, klettern))
        .schritt([&] { leitern_dunkel(z); })
        .warte(1)
        .bei(einstieg::sonder_zaehlen_red)
        .schritt([&] { z.tmp = z.risiko_vorgabe; });
    sonder_zaehlen(folge, z, [&](bool hell) {
        blinke_gewinn(z, leitern.rechts, sonder_sprossen, hell);
        blinke_gewinn(z, leitern.links, sonder_sprossen, hell);
    });
}

// If display_lat and sonderspiele are both above zero, the chain jumps to sonder_zaehlen_jumbo and
// skips the sound and 167 steps of lamps. What must hold on both ways is therefore set before the
// jump.
void sonder_nehmen_jumbo(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    Folge folge = ablauf.ab(einstieg::sonder_nehmen_jumbo);
    folge
        .beginne_mit([&] {
            show_beginnen(z);
            z.jumbo_sonderspiele = true;
            z.fragebox_klick = 0;
        })
        .gehe_zu_wenn(einstieg::sonder_zaehlen_jumbo, [&] { return z.display_lat > 0 && z.sonderspiele > 0; })
        .beginne_mit([&] { z.s_nehmen_jumbo.play(); })
        .schritte(167, lauf_mit_logo(z, auffuellen_dann_schachbrett))
        .bei(einstieg::sonder_zaehlen_jumbo)
        .schritt([&] { leitern_dunkel(z); })
        .beginne_mit([&] {
            // Loaded after the entry point, so that the jump gets it too.
            z.tmp = z.risiko_vorgabe;
            z.fragebox_klick = 0;
        })
        // The codes of the two Latinum rungs are worth no special game.
        .gehe_zu_wenn(einstieg::leerlauf, [&] { return z.tmp < wert_eines_spiels; });
    sonder_zaehlen(folge, z, [&](bool hell) { blinke_gewinn(z, leitern.rechts, jumbo_sprossen, hell); });
}

}  // namespace plenvik
