/*
 * Finds the rung of a code as its place in `stufen`; the first match counts.
 */
#include "ladder_right/seite.h"

#include <algorithm>

namespace plenvik {

std::optional<int> Seite::sprosse(int wert) const {
    const auto* const gefunden = std::ranges::find(stufen, wert, &Stufe::wert);
    if (gefunden == stufen.end()) {
        return std::nullopt;
    }
    return static_cast<int>(gefunden - stufen.begin());
}

}  // namespace plenvik
