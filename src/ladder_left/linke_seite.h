/*
 * Offers the left ladder in the form that both sides share.
 */
#pragma once

#include "ladder_right/seite.h"

namespace plenvik {

Seite linke_seite(AutomatZustand& z);

}  // namespace plenvik
