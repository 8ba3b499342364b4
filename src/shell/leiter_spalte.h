#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "assets/layout.h"
#include "shell/lampe.h"

namespace plenvik {

inline constexpr int oberste_sprosse = 15;

/// The codes of rungs 1 to 4 of each ladder, in hundredths of a coin. They are the wins that a spin hands to
/// the ladders, and the gambles that are won more often.
struct CentSprossen {
    using Werte = std::array<int, 4>;

    static constexpr bool hat(const Werte& werte, int wert) {
        return std::ranges::find(werte, wert) != werte.end();
    }

    Werte rechts;
    Werte links;
};

inline constexpr CentSprossen cent_sprossen{.rechts = {20, 40, 80, 160}, .links = {30, 50, 100, 200}};

/// A set of rungs of one column. Rung 0 is the zero lamp.
class Sprossen {
public:
    constexpr Sprossen() = default;

    static constexpr Sprossen nur(int sprosse) { return Sprossen(1U << sprosse); }

    /// `erste`, and every `abstand`th rung after it up to `letzte`.
    static constexpr Sprossen von_bis(int erste, int letzte, int abstand = 1) {
        Sprossen menge;
        for (int sprosse = erste; sprosse <= letzte; sprosse += abstand) {
            menge.bits_ |= nur(sprosse).bits_;
        }
        return menge;
    }

    constexpr bool enthaelt(int sprosse) const { return (bits_ & nur(sprosse).bits_) != 0; }

    friend constexpr bool operator==(Sprossen, Sprossen) = default;

private:
    constexpr explicit Sprossen(unsigned bits) : bits_(bits) {}

    unsigned bits_ = 0;
};

inline constexpr Sprossen keine_sprosse;
inline constexpr Sprossen alle_sprossen = Sprossen::von_bis(1, oberste_sprosse);
inline constexpr Sprossen ganze_spalte = Sprossen::von_bis(0, oberste_sprosse);

/// The lamps of one ladder. A special-game rung lights green if `jumbo` is set at that moment, else red.
class LeiterSpalte {
public:
    explicit LeiterSpalte(const bool& jumbo) : jumbo_(jumbo) {}

    /// Creates the column's pictures, with the arrow from its star rung among them.
    void aufbauen(Stage& stage, const layout::ColumnPlates& platten, std::string_view sternpfeil,
                  Point platz_des_pfeils);

    void set(int sprosse, bool hell);

    /// Writes every rung of `bereich`: lit if it is in `hell`, else dark.
    void zeige(Sprossen hell, Sprossen bereich = alle_sprossen);

    void dunkel(Sprossen bereich = ganze_spalte) { zeige(keine_sprosse, bereich); }

    /// One takt of a blink: lights the one rung, if there is one, or darkens the whole of `bereich`.
    void blinke(std::optional<int> sprosse, bool hell, Sprossen bereich = ganze_spalte);

    /// Lays the unlit green plates over the red ones, or takes them away.
    void gruene_platten(bool sichtbar);

private:
    struct Sprosse {
        Lampe lampe;
        std::optional<Lampe> gruene_lampe;
        std::optional<ParkBild> gruene_platte;
    };

    const bool& jumbo_;
    std::array<Sprosse, oberste_sprosse + 1> sprossen_;
};

}  // namespace plenvik
