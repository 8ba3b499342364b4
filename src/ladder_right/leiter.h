#pragma once

#include "ladder_right/seite.h"

/// The routines that each ladder has. They are laid down once for either side, which must outlive them.
namespace plenvik {

/// Offers the value in `risiko_vorgabe`, whose rung is lit, until it is lost or taken.
void risikoleiter(Ablauf& ablauf, AutomatZustand& z, const Seite& seite);

/// The bottom, middle and top draw. Each ends in the ladder.
void ausspielungen(Ablauf& ablauf, AutomatZustand& z, const Seite& seite);

/// Blinks the next small star, then counts it.
void stern_setzen(Ablauf& ablauf, AutomatZustand& z, const Seite& seite);

/// The show of the five stars, which ends in the pick of the top draw.
void sternenausspielung(Ablauf& ablauf, AutomatZustand& z, const Seite& seite);

/// Pays a taken cent rung.
void coins_auszahlen(Ablauf& ablauf, AutomatZustand& z, const Seite& seite);

/// These two serve both ladders, and tell the arrow by the value in `risk_v`.
void bonuspfeil_aktivieren(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern);
void bonuspfeil_ausloesen(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern);

/// Starts the picture program that blinks the automatic risk levels while no game runs.
void risiko_automatik_2(AutomatZustand& z, const Leitern& leitern);

}  // namespace plenvik
