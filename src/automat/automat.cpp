/*
 * Assembles the machine and drives it one takt at a time. The constructor of Werk prepares the
 * stage and then passes one Ablauf through the groups of functions above it, so that their blocks
 * join into a single main program. After that, takt advances the main program and then the picture
 * programs, while touches go to the stage. Blocks, pictures and touches all work on the one
 * AutomatZustand in Werk.
 */
#include "automat/automat.h"

#include "automat/hochfahren.h"
#include "bonus/blaue_spiele.h"
#include "bonus/mauer.h"
#include "bonus/vollbild.h"
#include "cycle/auswertung.h"
#include "cycle/leerlauf.h"
#include "cycle/sonder_xlat.h"
#include "cycle/spielstand.h"
#include "cycle/steinfelder.h"
#include "cycle/walzen.h"
#include "cycle/xe_spiele.h"
#include "ladder_left/linke_seite.h"
#include "ladder_right/leiter.h"
#include "ladder_right/rechte_seite.h"
#include "shell/fenster.h"
#include "shell/rangliste.h"
#include "shows/nehmen_shows.h"

namespace plenvik {
namespace {

void spielzyklus(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    leerlauf(ablauf, z, leitern);
    walzen_drehen(ablauf, z);
    walzen_auswerten(ablauf, z);
    steinfelder(ablauf, z);
    xe_spiel(ablauf, z);
    xe_wege(ablauf, z);
    sonder_xlat(ablauf, z);
}

void leiterspiel(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern) {
    // Both columns use the same blocks; only the Seite passed in differs. The blocks after the
    // loop belong to no single side.
    for (const Seite* seite : {&leitern.rechts, &leitern.links}) {
        ausspielungen(ablauf, z, *seite);
        risikoleiter(ablauf, z, *seite);
        stern_setzen(ablauf, z, *seite);
        sternenausspielung(ablauf, z, *seite);
        coins_auszahlen(ablauf, z, *seite);
    }
    bonuspfeil_aktivieren(ablauf, z, leitern);
    bonuspfeil_ausloesen(ablauf, z, leitern);
    sonder_nehmen_red(ablauf, z, leitern);
    sonder_nehmen_jumbo(ablauf, z, leitern);
    lat_nehmen(ablauf, z);
}

void bonusspiel(Ablauf& ablauf, AutomatZustand& z) {
    giga_show(ablauf, z);
    blaues_spiel(ablauf, z);
    lat_vollbild(ablauf, z);
    vollbild_show(ablauf, z);
    erststart_show(ablauf, z);
    sonder_200_tausch(ablauf, z);
    mission_erfuellt(ablauf, z);
    mission_belohnen(ablauf, z);
}

void menupunkte(Ablauf& ablauf, AutomatZustand& z) {
    rangliste_laden(ablauf, z);
    // The callback keeps a reference to z, which is a member of Werk and so outlives this
    // function.
    kundenid_holen(ablauf, z, [&] { spielstand_schreiben(z); });
    spiel_beenden(ablauf, z);
}

}  // namespace

/// The steps refer to these members, so they stay at one address.
struct Automat::Werk {
    Werk(const Platform& platform, std::string_view rangliste_url) : z(platform, rangliste_url) {
        // Acts at once, unlike the steps of start-up, which wait for takt. It also sets z.version,
        // which walzenfenster_starten later writes to.
        buehne_vorbereiten(z, leitern);
        hochfahren(ablauf, z);
        spielzyklus(ablauf, z, leitern);
        leiterspiel(ablauf, z, leitern);
        bonusspiel(ablauf, z);
        menupunkte(ablauf, z);
    }

    // Members are constructed in this order: both sides are made from z, and ablauf takes the
    // playhead, so each must stand after what it uses.
    AutomatZustand z;
    Leitern leitern{rechte_seite(z), linke_seite(z)};
    Playhead playhead{schritte_im_hauptprogramm};
    Ablauf ablauf{playhead};
};

Automat::Automat(const Platform& platform, std::string_view rangliste_url)
    : werk_(std::make_unique<Werk>(platform, rangliste_url)) {}

// Defined here because the unique_ptr can delete a Werk only where the type is complete.
Automat::~Automat() = default;

void Automat::takt() {
    // A picture that the main step creates runs its first step in the next takt.
    const std::size_t laufende = werk_->z.bildprogramme.anzahl();
    werk_->ablauf.takt();
    // If 12 programs were running and the main step started two more, 12 is passed on.
    werk_->z.bildprogramme.takt(laufende);
}

void Automat::press(Point point) {
    werk_->z.stage.press(point);
}

void Automat::move(Point point) {
    werk_->z.stage.move(point);
}

void Automat::release(Point point) {
    werk_->z.stage.release(point);
}

const Stage& Automat::stage() const {
    return werk_->z.stage;
}

AutomatZustand& Automat::zustand() {
    return werk_->z;
}

Ablauf& Automat::ablauf() {
    return werk_->ablauf;
}

}  // namespace plenvik
