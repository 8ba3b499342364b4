#pragma once

#include "ladder_right/seite.h"

/// The shows that follow a take of special games, and count them. No touch cuts one short.
namespace plenvik {

/// For the special-game rungs of both ladders. Taken during a jumbo series, the games join it.
void sonder_nehmen_red(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern);

/// For the jumbo rungs, and after a Latinum take; either turns the running series into a jumbo series.
void sonder_nehmen_jumbo(Ablauf& ablauf, AutomatZustand& z, const Leitern& leitern);

}  // namespace plenvik
