#pragma once

#include <string>
#include <string_view>

#include "shell/automat_zustand.h"

namespace plenvik {

enum class Lohn { latinum, titan };

/// What a mission's progress is made of.
enum class Mass {
    anzahl,   ///< A counter, plus what an earlier run brought over.
    coins,    ///< The same in whole coins, exact to the hundredth.
    anzeige,  ///< What a display shows now; the wall names the target, not the rest.
};

struct MissionEintrag {
    int anzahl;
    double (*stand)(const AutomatZustand&);
    int miss_lohn_anz;
    Lohn miss_lohn;
    std::string_view vor_der_zahl;
    std::string_view nach_der_zahl;
    Mass mass = Mass::anzahl;
};

/// The entry of the current mission; null just after a reset, and once all are done.
const MissionEintrag* laufende_mission(const AutomatZustand& z);

/// Recomputes `miss_anz`, the progress of every mission. Test, record and wall see only what it left.
void miss_func(AutomatZustand& z);

bool mission_ist_erfuellt(const AutomatZustand& z);

/// What the wall says of the current mission.
std::string miss_text(const AutomatZustand& z);

}  // namespace plenvik
