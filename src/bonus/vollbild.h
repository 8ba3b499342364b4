#pragma once

#include "shell/automat_zustand.h"

/// The full-screen show and the routines that lead into it.
namespace plenvik {

/// Pays nothing, and goes on as `tmp_choir` says.
void vollbild_show(Ablauf& ablauf, AutomatZustand& z);

/// Counts the `risiko_lat` Latinum games of a window of nine "lat".
void lat_vollbild(Ablauf& ablauf, AutomatZustand& z);

/// Counts the games of `rest` one a round into `spiele`, each with the Latinum coin, in rounds of six takte
/// whose show is lit for the first three. So the Latinum full screen and the Xe award count before the show.
Folge& spiele_zaehlen(Folge& folge, AutomatZustand& z, int& rest, MaskierteZahl& spiele,
                      std::function<void(bool)> zeige);

void erststart_show(Ablauf& ablauf, AutomatZustand& z);

/// More special games than this are exchanged, this many at a time, for a Titan point.
inline constexpr int sonderspiele_je_titan = 200;

void sonder_200_tausch(Ablauf& ablauf, AutomatZustand& z);

}  // namespace plenvik
