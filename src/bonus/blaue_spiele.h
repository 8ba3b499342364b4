#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// The show after the take of a Titan rung, which has set `gs_sonderspiele`.
void giga_show(Ablauf& ablauf, AutomatZustand& z);

/// One blue game: the crates, the player's choice, the prize, and one Titan rung down.
void blaues_spiel(Ablauf& ablauf, AutomatZustand& z);

/// Brings the wall back, parks crates and prizes and forgets the choice.
void blaue_spiele_abraeumen(AutomatZustand& z);

/// Starts the picture program that blinks the Titan rung of the blue games left.
void titan_blinkend_4(AutomatZustand& z);

/// Starts the programs of the crates, the prizes and the finger.
void kisten_programme(AutomatZustand& z);

}  // namespace plenvik
