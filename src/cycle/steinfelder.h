#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

bool hat_volle_linie(const SteinFeld& feld);

/// For the Latinum and the Xe field: the setting of stones after a spin, and the award of a full line.
void steinfelder(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
