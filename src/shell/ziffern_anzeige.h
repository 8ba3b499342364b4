#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "assets/layout.h"
#include "shell/lampe.h"

namespace plenvik {

/// A row of digit places, counted from the right. Each is a stack of ten pictures, one of them in view.
class ZiffernAnzeige {
public:
    /// Creates the ten hidden pictures of one more place on the left.
    void neue_stelle(Stage& stage, layout::DigitSet ziffern, Point platz);

    void setze_spalte(std::size_t stelle, int x) { stellen_.at(stelle).platz.x = x; }

    /// Shows as many of the last digits as there are places; an empty text blanks the display.
    void zeige(std::string_view text);

private:
    struct Stelle {
        std::array<PicturePtr, 10> ziffern;
        Point platz;
    };

    std::vector<Stelle> stellen_;
};

struct AutomatZustand;

void anzeigen_aufbauen(AutomatZustand& z);

/// Redraws the four displays from the state. Only the display timer calls it.
void d_coin(AutomatZustand& z);

}  // namespace plenvik
