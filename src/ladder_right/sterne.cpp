/*
 * Runs the small stars of a ladder: one routine adds a star, the other plays the show that leads
 * into the top draw.
 */
#include "ladder_right/lampen_folge.h"
#include "ladder_right/leiter.h"

namespace plenvik {
namespace {

void sternenausspielung_starten(AutomatZustand& z, const Seite& seite) {
    if (seite.spielt_kistenpreise) {
        z.sound.stop_all();
        z.fragebox_klick = 0;
    }
    z.s_sternenausspielung.play();
    z.abstoppen = false;
    z.knoepfe_scharf(false);
    ++z.miss_5sterne_aussp;
}

void nur_ein_stern(SternReihe& reihe, int takt) {
    alle_setzen(reihe, false);
    // The light wraps round: with five stars, takt 7 shows index 2.
    reihe[takt % reihe.size()].zeige();
}

void blinken_und_fuellen(const Seite& seite, int takt) {
    alle_setzen(seite.stern_klein, takt % 2 == 1);
    // Takt 0 lights rung 11, takt 4 rungs 11 to 15, and takt 5 begins again.
    seite.spalte.zeige(obere_gruppe.auffuellen(takt), obere_gruppe.sprossen());
}

}  // namespace

// The count is also the index of the next star, so it may rise only after the blink.
void stern_setzen(Ablauf& ablauf, AutomatZustand& z, const Seite& seite) {
    ablauf.ab(seite.stern_setzen)
        .beginne_mit([&] {
            z.s_stern_setzen.play();
            ++z.miss_sterne;
        })
        .blinke(17, [&](bool hell) { seite.stern_klein.at(seite.sterne).set(hell); })
        .schritt([&] { ++seite.sterne; })
        .gehe_zu(einstieg::leerlauf);
}

// The show takes the place of the top draw's own chase, so it enters at `ziehen`.
void sternenausspielung(Ablauf& ablauf, AutomatZustand& z, const Seite& seite) {
    ablauf.ab(seite.sternenausspielung)
        .schritt([&] { sternenausspielung_starten(z, seite); })
        .schritte(49, [&](int takt) { nur_ein_stern(seite.stern_klein, takt); })
        .schritt([&] { alle_setzen(seite.stern_klein, true); })
        .schritte(38, [&](int takt) { blinken_und_fuellen(seite, takt); })
        .beginne_mit([&] { alle_setzen(seite.stern_klein, false); })
        .gehe_zu(seite.oben.ziehen);
}

}  // namespace plenvik
