#include "ladder_right/lampen_folge.h"
#include "ladder_right/leiter.h"

namespace plenvik {
namespace {

/// What the two sides' draws of the same height have in common.
struct Etage {
    Gruppe gruppe;
    std::array<int, Gruppe::groesse - 1> schwellen;  ///< From which `zufall` on each higher rung is picked.
    Missionszaehler zaehler;
    bool stoppt_klaenge;
    int pause;  ///< Takte between the blinks and the fill-ups, in which a stop is not seen.
};

constexpr Etage unten{untere_gruppe, {51, 61, 71, 96}, &MissionsZaehler::miss_aussp_unten, false, 1};
constexpr Etage mitte{mittlere_gruppe, {51, 81, 91, 96}, &MissionsZaehler::miss_aussp_mitte, true, 0};
constexpr Etage oben{obere_gruppe, {51, 90, 92, 99}, &MissionsZaehler::miss_aussp_oben, true, 0};

void starten(AutomatZustand& z, const Ausspielung& aussp, const Etage& etage) {
    if (etage.stoppt_klaenge) {
        z.sound.stop_all();
    }
    if (z.einst_risikosound) {
        aussp.melodie.play();
    }
    z.blinken = true;
    z.abstoppen = false;
    z.knoepfe_scharf(true);
    ++(z.*etage.zaehler);
}

/// The moment of a stop has no say in this.
void ziehen(AutomatZustand& z, const Seite& seite, const Etage& etage) {
    z.risiko_vorgabe = seite.stufen[etage.gruppe.unterste + z.auslosen(etage.schwellen)].wert;
    seite.spalte.dunkel(etage.gruppe.sprossen());
}

void ausspielung(Ablauf& ablauf, AutomatZustand& z, const Seite& seite, const Ausspielung& aussp,
                 const Etage& etage) {
    const Sprossen gruppe = etage.gruppe.sprossen();
    const auto lauflicht = [&, gruppe](Sprossen hell, bool taub) {
        seite.spalte.zeige(hell, gruppe);
        if (z.abstoppen && !taub) {
            ablauf.gehe_zu(aussp.ziehen);
        }
    };
    const auto gruppe_blinken = [&, gruppe, lauflicht](int takt) {
        lauflicht(takt % 2 == 0 ? gruppe : keine_sprosse, takt == 0 && aussp.erster_takt_taub);
    };
    const auto gruppe_fuellen = [&, lauflicht](int takt) {
        lauflicht(etage.gruppe.auffuellen(takt, aussp.fuellzyklus), false);
    };
    const auto treffer_blinken = [&, gruppe](bool hell) {
        seite.spalte.blinke(seite.sprosse(z.risiko_vorgabe), hell, gruppe);
    };

    Folge folge = ablauf.ab(aussp.start);
    folge.schritt([&] { starten(z, aussp, etage); })
        .schritte(aussp.blinktakte, gruppe_blinken)
        .warte(etage.pause)
        .schritte(aussp.fuelltakte, gruppe_fuellen)
        .bei(aussp.ziehen)
        .schritt([&] { ziehen(z, seite, etage); })
        .bei(aussp.treffer)
        .beginne_mit([&] { z.s_treffer.play(); })
        .blinke(aussp.treffertakte, treffer_blinken, aussp.treffer_zuerst);

    // The bottom draw lies right before its ladder and runs on into it.
    if (folge.hier() != seite.risikoleiter) {
        folge.gehe_zu(seite.risikoleiter);
    }
}

}  // namespace

void ausspielungen(Ablauf& ablauf, AutomatZustand& z, const Seite& seite) {
    ausspielung(ablauf, z, seite, seite.unten, unten);
    ausspielung(ablauf, z, seite, seite.mitte, mitte);
    ausspielung(ablauf, z, seite, seite.oben, oben);
}

}  // namespace plenvik
