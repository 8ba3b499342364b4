#pragma once

#include "ladder_right/seite.h"

namespace plenvik {

/// The idle pass, to which every routine returns: it stores the game and starts whatever is due.
void leerlauf(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern);

/// Shows the logo and the plates of the running series; a series that has run out is no jumbo any more.
void zeige_serie(AutomatZustand& z);

/// Sets the lamps of both star rows from the counts.
void zeige_sternreihen(AutomatZustand& z);

/// Sets the lamps of both stone fields and of the bonus arrows from the state.
void zeige_steine_und_pfeile(AutomatZustand& z);

}  // namespace plenvik
