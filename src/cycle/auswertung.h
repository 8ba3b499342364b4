#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// From the window to the ladder: full screen, series, Xe award, lines, cap and hand-over, in this order.
void walzen_auswerten(Ablauf& ablauf, AutomatZustand& z);

/// Starts the picture program that blinks the marked lines and cells while `blinken` is set.
void gewinne_blinken_3(AutomatZustand& z);

}  // namespace plenvik
