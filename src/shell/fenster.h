#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// What a window does beyond opening, closing and answering its close button.
struct FensterAktionen {
    Aktion beim_oeffnen = [] {};     ///< At the last step of opening.
    Aktion solange_offen = [] {};    ///< At every other takt while it is open.
    Aktion beim_schliessen = [] {};  ///< At the first step of closing.
};

/// Starts the program of a window that follows the flag `offen`.
void fenster_programm(AutomatZustand& z, Picture& fenster, bool& offen, FensterAktionen aktionen = {});

void einstellungen_programm(AutomatZustand& z);

/// The end of the step program, for the takte that may still come after the quit button.
void spiel_beenden(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
