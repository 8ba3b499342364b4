#pragma once

#include "shell/automat_zustand.h"

/// The main menu is no mode of the step program: the idle loop runs on behind it, and its pictures
/// follow `hauptmenu` with programs of their own.
namespace plenvik {

void rahmen_programm(AutomatZustand& z);
void menu_hintergrund_programm(AutomatZustand& z);
void menu_knopf_programme(AutomatZustand& z);

/// Plays the title music, if it is switched on and start-up has got far enough.
void titelmusik(AutomatZustand& z);

}  // namespace plenvik
