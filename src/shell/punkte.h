#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// Starts the programs of the two big point displays and of the two animations that credit
/// `latinum_plus` and `titan_plus`. After start-up nothing else changes the totals.
void punkte_programme(AutomatZustand& z);

}  // namespace plenvik
