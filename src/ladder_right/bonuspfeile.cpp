#include "ladder_right/leiter.h"

namespace plenvik {
namespace {

/// The bonus arrow at the rung of the value in `risk_v`.
struct Bonuspfeil {
    const Seite& seite;
    int sprosse;
    bool& gesetzt;
    Lampe& lampe;
};

/// Does nothing if that rung has no arrow. The left 200 has none, so 200 always means the right one.
template <typename Handlung>
void mit_pfeil(AutomatZustand& z, const Leitern& leitern, Handlung handlung) {
    for (const Seite* seite : {&leitern.rechts, &leitern.links}) {
        if (const int nummer = seite->stufe(z.risk_v).pfeil; nummer != 0) {
            handlung(Bonuspfeil{*seite, seite->sprosse(z.risk_v).value(), z.pfeil[nummer - 1],
                                z.bonuspfeil[nummer - 1]});
        }
    }
}

void ausloesung_starten(AutomatZustand& z) {
    z.s_bonuspfeil_nehmen.play();
    z.risk_v = z.risiko_vorgabe;
    z.risiko_gewonnen = RisikoAusgang::offen;
    z.counter = 0;
    ++z.miss_bonuspfeile_aus;
}

void zeige_aufstieg(const Bonuspfeil& pfeil, bool noch_unten) {
    pfeil.lampe.set(noch_unten);
    pfeil.seite.spalte.set(pfeil.sprosse, noch_unten);
    pfeil.seite.spalte.set(pfeil.sprosse + 1, !noch_unten);
}

/// Back through the ladder's entry, which uses an arrow on the next rung at once.
void aufsteigen(Ablauf& ablauf, AutomatZustand& z, const Bonuspfeil& pfeil) {
    pfeil.gesetzt = false;
    z.risiko_vorgabe = pfeil.seite.stufen[pfeil.sprosse + 1].wert;
    ablauf.gehe_zu(pfeil.seite.risikoleiter);
}

}  // namespace

void bonuspfeil_aktivieren(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    ablauf.ab(einstieg::bonuspfeil_aktivieren)
        .beginne_mit([&] {
            z.s_bonuspfeil_an.play();
            ++z.miss_bonuspfeile_an;
        })
        .blinke(11, [&](bool hell) { mit_pfeil(z, leitern, [&](auto pfeil) { pfeil.lampe.set(hell); }); })
        .beginne_mit([&] { mit_pfeil(z, leitern, [](auto pfeil) { pfeil.gesetzt = true; }); })
        .gehe_zu(einstieg::leerlauf);
}

void bonuspfeil_ausloesen(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    ablauf.ab(einstieg::bonuspfeil_ausloesen)
        .beginne_mit([&] { ausloesung_starten(z); })
        .blinke(16,
                [&](bool unten) { mit_pfeil(z, leitern, [&](auto pfeil) { zeige_aufstieg(pfeil, unten); }); })
        .schritt([&] { mit_pfeil(z, leitern, [&](auto pfeil) { aufsteigen(ablauf, z, pfeil); }); })
        .gehe_zu(einstieg::leerlauf);
}

}  // namespace plenvik
