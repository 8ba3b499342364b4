#pragma once

#include "ladder_right/seite.h"

namespace plenvik {

Seite rechte_seite(AutomatZustand& z);

/// Counts five or ten taken Latinum games, and hands over to the jumbo take show.
void lat_nehmen(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
