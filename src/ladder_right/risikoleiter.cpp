/*
 * Runs the gamble on one ladder, from the offer of a value to its win, loss or taking.
 * `risikoleiter()` lays down the steps once, and the actions of `Risiko` run later, finding the
 * current rung anew from `risiko_vorgabe`. A round lights the rung above, then the one below, and
 * starts over until an outcome, a take or the round limit jumps out of it. A win rejoins at the
 * branch, a loss to a lower value goes back through the entry, and a loss to zero ends the ladder.
 */
#include <algorithm>
#include <span>

#include "ladder_right/leiter.h"
#include "shell/beruehrung.h"

namespace plenvik {
namespace {

constexpr int takte_oben = 5;
constexpr int runde_der_automatik = 3;
// A round has five upper and five lower steps; in the twelfth the value is taken without being
// asked for.
constexpr int letzte_runde = 12;

/// What the steps of one ladder do. It only refers to things, so each step holds a copy.
class Risiko {
public:
    Risiko(Ablauf& ablauf, AutomatZustand& z, const Seite& seite) : ablauf_(ablauf), z_(z), seite_(seite) {}

    /// Every rung that is gambled has its own five steps for the upper phase, right after the entry.
    Schritt obere_phase(int sprosse) const {
        // On the right ladder, rungs 1 to 4 are gambled and rung 5 is not, so rung 6 starts 1 + 5
        // * 4 = 21 steps after the entry.
        const auto darunter = std::span(seite_.stufen).first(sprosse);
        return seite_.risikoleiter + 1 +
               takte_oben * static_cast<int>(std::ranges::count_if(darunter, &Stufe::wird_riskiert));
    }

    // The lower phase follows the last upper one. This counts the rungs below the top one, so the
    // top rung must never be gambled.
    Schritt untere_phase() const { return obere_phase(oberste_sprosse); }

    void eintreten() const {
        z_.knoepfe_scharf(true);
        z_.risiko_nehmen = false;
        z_.blinken = true;
        neue_runde();
        zaehle(stufe().betreten);
        verzweigen();
    }

    // The order matters: rungs with an arrow can be gambled too, so the arrow has to be asked for
    // first. What is left at the end is a value with no gamble, which is taken at once.
    void verzweigen() const {
        const Stufe& hier = stufe();
        if (hier.pfeil != 0 && z_.pfeil[hier.pfeil - 1]) {
            ablauf_.gehe_zu(einstieg::bonuspfeil_ausloesen);
        } else if (hier.wird_riskiert()) {
            ablauf_.gehe_zu(obere_phase(sprosse()));
        } else if (hier.ist_ausspielung() || hier.wert == 0) {
            ablauf_.gehe_zu(hier.ziel);
        } else {
            ablauf_.gehe_zu(seite_.nehmen);
        }
    }

    /// Lights the rung that a win would reach, or the one that a loss would fall to.
    void anbieten(bool oben) const {
        (oben ? z_.s_risiko_oben : z_.s_risiko_unten).play();
        seite_.spalte.set(sprosse_nach_gewinn(), oben);
        // A code that the ladder lacks falls to the zero lamp.
        seite_.spalte.set(seite_.sprosse(stufe().faellt_auf).value_or(0), !oben);
    }

    /// A take beats an outcome that is waiting in the same takt.
    void entscheiden() const {
        if (z_.risiko_nehmen) {
            ablauf_.gehe_zu(seite_.nehmen);
        } else if (z_.risiko_gewonnen != RisikoAusgang::offen) {
            const bool gewonnen = z_.risiko_gewonnen == RisikoAusgang::gewonnen;
            ablauf_.gehe_zu(gewonnen ? seite_.risiko_win : seite_.risiko_lose);
        }
    }

    void runde_beenden() const {
        ++z_.counter;
        // The automatic waits for the third round, which leaves the player the first two.
        if (z_.counter >= runde_der_automatik && automatik_spielt()) {
            rssClick_automatik(z_);
        }
        // The limit comes before `entscheiden()`, so in the last round the value is taken even if
        // an outcome is waiting.
        if (z_.counter >= letzte_runde) {
            ablauf_.gehe_zu(seite_.nehmen);
        } else {
            entscheiden();
        }
    }

    void gewinnen() const {
        z_.s_risiko_win.play();
        // The next rung is worked out from the old code, which this line overwrites.
        z_.risiko_vorgabe = seite_.stufen[sprosse_nach_gewinn()].wert;
        neue_runde();
        seite_.spalte.dunkel();
    }

    void verlieren() const {
        const Stufe& verloren = stufe();
        ++z_.miss_risk_lose;
        zaehle(verloren.verloren);
        if (verloren.ziel == seite_.coins_auszahlen) {
            // Codes of cent rungs are hundredths: 80 adds 0.8.
            z_.miss_80_coins_lose += verloren.wert / 100.0;
        }
        // The lost code is kept here for `troesten()` and the arrow routines, since
        // `risiko_vorgabe` moves on in the next line.
        z_.risk_v = verloren.wert;
        z_.risiko_vorgabe = verloren.faellt_auf;
        neue_runde();
        seite_.spalte.dunkel();
    }

    void verlust_ertoenen() const {
        const bool kistenmusik =
            seite_.spielt_kistenpreise && z_.gs_sonderspiele > 0 && z_.fragebox_klick != 0;
        // Silencing must come before the cue of the loss, or it would cut that cue off too. After
        // a fall to a lower value, such as 3000 to 2001, everything plays on.
        if (z_.risiko_vorgabe == 0 && !kistenmusik) {
            z_.sound.stop_all();
        }
        z_.s_risiko_lose.play();
    }

    /// A special-game rung that was lost to nothing leaves a bonus arrow or a star.
    void troesten() const {
        const Stufe& verloren = seite_.stufe(z_.risk_v);
        if (verloren.stern) {
            seite_.sterne_setzen = true;
        }
        // Arrows count from 1, so the test for 0 also guards the index.
        const bool neuer_pfeil = verloren.pfeil != 0 && !z_.pfeil[verloren.pfeil - 1];
        ablauf_.gehe_zu(neuer_pfeil ? einstieg::bonuspfeil_aktivieren : einstieg::leerlauf);
    }

    void nehmen() const {
        z_.sound.stop_all();
        z_.knoepfe_scharf(false);
        neue_runde();
        zaehle(stufe().genommen);
        z_.miss_blaue_spielepunkte += stufe().blaue_spiele;
        seite_.spalte.dunkel();
    }

    void uebergeben() const {
        // A rung without blue games leaves the running count as it is.
        if (stufe().blaue_spiele > 0) {
            z_.gs_sonderspiele = stufe().blaue_spiele;
        }
        ablauf_.gehe_zu(stufe().ziel);
    }

    void blinken(bool hell, Dunkel dunkel) const {
        seite_.spalte.blinke(sprosse(), hell,
                             dunkel == Dunkel::lampe ? Sprossen::nur(sprosse()) : ganze_spalte);
    }

private:
    // An unknown code gives rung 0, so `stufe()` stays within the table.
    int sprosse() const { return seite_.sprosse(z_.risiko_vorgabe).value_or(0); }
    const Stufe& stufe() const { return seite_.stufen[sprosse()]; }

    int sprosse_nach_gewinn() const {
        if (z_.jumbo_sonderspiele && stufe().im_jumbo_auf != 0) {
            // In a jumbo series, 2000 at rung 9 of the right ladder leads to 4000 at rung 13.
            // `value()` throws if the table names a code that the ladder lacks.
            return seite_.sprosse(stufe().im_jumbo_auf).value();
        }
        return std::min(sprosse() + 1, oberste_sprosse);
    }

    // Level 3 gambles 200 and 500 on the right ladder but not 1000, which needs level 4.
    bool automatik_spielt() const {
        return !z_.risiko_manuell && z_.gs_sonderspiele == 0 && seite_.risiko_automatik >= stufe().automatik;
    }

    // Both go together: an old outcome would decide the new rung at once, and an old count would
    // shorten its rounds.
    void neue_runde() const {
        z_.risiko_gewonnen = RisikoAusgang::offen;
        z_.counter = 0;
    }

    void zaehle(Missionszaehler zaehler) const {
        if (zaehler != nullptr) {
            ++(z_.*zaehler);
        }
    }

    Ablauf& ablauf_;
    AutomatZustand& z_;
    const Seite& seite_;
};

}  // namespace

void risikoleiter(Ablauf& ablauf, AutomatZustand& z, const Seite& seite) {
    const Risiko risiko(ablauf, z, seite);
    const auto entscheiden = [risiko](int) { risiko.entscheiden(); };
    const auto blinken = [risiko](Dunkel dunkel) {
        return [risiko, dunkel](bool hell) { risiko.blinken(hell, dunkel); };
    };

    Folge runde = ablauf.ab(seite.risikoleiter).schritt([risiko] { risiko.eintreten(); });
    // Each pass must lay down exactly `takte_oben` steps, because `obere_phase()` computes the
    // entries from that number and the loop ends only on an exact hit.
    while (runde.hier() != risiko.untere_phase()) {
        runde.beginne_mit([risiko] { risiko.anbieten(true); })
            .schritte(takte_oben - 1, entscheiden)
            .gehe_zu(risiko.untere_phase());
    }
    runde.schritt([risiko] { risiko.anbieten(false); })
        .schritt([risiko] { risiko.runde_beenden(); })
        .schritte(2, entscheiden);
    // Read before the step is added, so that it names the branching step itself.
    const Schritt naechste_runde = runde.hier();
    runde.schritt([risiko] { risiko.verzweigen(); });

    // A win goes on without the entry's resets, so a touch during its blink counts for the new rung.
    ablauf.ab(seite.risiko_win)
        .schritt([risiko] { risiko.gewinnen(); })
        .blinke(7, blinken(seite.dunkel.gewinn))
        .gehe_zu(naechste_runde);

    // On the right ladder, a lost 3000 goes back in at 2001, while a lost 500 leaves 0 and goes on
    // to `troesten()`.
    ablauf.ab(seite.risiko_lose)
        .schritt([risiko] { risiko.verlieren(); })
        .beginne_mit([risiko] { risiko.verlust_ertoenen(); })
        .blinke(7, blinken(seite.dunkel.verlust))
        .gehe_zu_wenn(seite.risikoleiter, [&] { return z.risiko_vorgabe > 0; })
        .schritt([risiko] { risiko.troesten(); });

    ablauf.ab(seite.nehmen)
        .schritt([risiko] { risiko.nehmen(); })
        .beginne_mit([&] { z.s_nehmen.play(); })
        .blinke(17, blinken(seite.dunkel.nehmen))
        .schritt([risiko] { risiko.uebergeben(); });
}

}  // namespace plenvik
