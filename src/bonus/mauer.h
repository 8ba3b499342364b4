#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// Starts the wall's program: it carries the mission's text, and stays away while `mauer` is set.
void mauer_programm(AutomatZustand& z);

/// The notice of a completed mission; the full-screen show and the reward follow.
void mission_erfuellt(Ablauf& ablauf, AutomatZustand& z);

/// Pays the reward and opens the next mission. A reset enters here with mission 0, which pays nothing.
void mission_belohnen(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
