#pragma once

#include "shell/automat_zustand.h"

namespace plenvik {

/// Attaches the handlers of the control buttons, the crates and the main menu's buttons.
void beruehrungen_verdrahten(AutomatZustand& z);

/// Starts the programs by which the control buttons show their state.
void knopf_programme(AutomatZustand& z);

/// Draws the outcome of one gamble into `risiko_gewonnen`.
void rssClick_automatik(AutomatZustand& z);

}  // namespace plenvik
