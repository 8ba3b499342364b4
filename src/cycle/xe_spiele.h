#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// Awards the `x_vorgabe` Xe games, and ends the spin in the full-screen show.
void xe_spiel(Ablauf& ablauf, AutomatZustand& z);

/// Pays the 27 ways, which take the place of the lines while Xe games are left.
void xe_wege(Ablauf& ablauf, AutomatZustand& z);

/// Starts the programs of the award's effect picture and of the popup with the ways' running sum.
void xe_programme(AutomatZustand& z);

}  // namespace plenvik
