#pragma once

#include "ladder_right/seite.h"

namespace plenvik {

/// Puts the stage's own artwork in place, with the four drivers that run from the first takt.
void buehne_vorbereiten(AutomatZustand& z, const Leitern& leitern);

/// The 27 steps of start-up, which build the stage, load the stored game and run on into the idle pass.
void hochfahren(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
