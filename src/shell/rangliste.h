#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// The routines that run instead of the idle loop while the leaderboard window is open.
void rangliste_laden(Ablauf& ablauf, AutomatZustand& z);
void kundenid_holen(Ablauf& ablauf, AutomatZustand& z);

/// Starts the program of the leaderboard window.
void rangliste_programm(AutomatZustand& z);

}  // namespace plenvik
