#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// In a special game, pays the "x" and "lat" of the window straight to the credit: two coins for any
/// number of them in a red series, one coin for each in a jumbo series. Then the evaluation goes on.
void sonder_xlat(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
