#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// Gives the reels their random start positions and their first symbols, all lit.
void walzen_aufstellen(AutomatZustand& z);

/// One spin: takes the stake, stops reels 1, 3 and 2, and runs on into the evaluation.
void walzen_drehen(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
