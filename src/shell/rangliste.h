#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// Runs instead of the idle loop while the leaderboard window is open.
void rangliste_laden(Ablauf& ablauf, AutomatZustand& z);

/// Comes before that for a player without an id. It stores the game with the new id before the service
/// hears of it: a program ended with the window open would otherwise leave a row that nobody owns.
void kundenid_holen(Ablauf& ablauf, AutomatZustand& z, Aktion speichern);

/// Starts the program of the leaderboard window.
void rangliste_programm(AutomatZustand& z);

}  // namespace plenvik
