#pragma once

#include "shell/automat_zustand.h"

/// The stored game: 32 keys, written at every idle pass and read once at start-up.
namespace plenvik {

void spielstand_schreiben(const AutomatZustand& z);

/// A key that is missing, of the wrong type or outside its range leaves its field at the default.
void spielstand_laden(AutomatZustand& z);

}  // namespace plenvik
