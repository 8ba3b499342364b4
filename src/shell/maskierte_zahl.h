#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>

namespace plenvik {

/// Where every counter of play stops, and up to where the stored game is taken back: beyond any play, and
/// low enough for a double to hold every whole number exactly.
inline constexpr std::int64_t hoechster_stand = 1'000'000'000'000'000;

constexpr void hochzaehlen(std::int64_t& stand, std::int64_t betrag) {
    stand = std::min(stand + betrag, hoechster_stand);
}

/// A counter that is held, and stored, with an offset added; it stops at hoechster_stand as it is held. The
/// rules see only its real value.
class MaskierteZahl {
public:
    /// Stored games depend on it: it must never change.
    static constexpr std::int64_t maske = 7193;

    constexpr MaskierteZahl(std::int64_t wert = 0) : gehalten_(wert + maske) {}

    constexpr std::int64_t wert() const { return gehalten_ - maske; }
    constexpr std::int64_t gehalten() const { return gehalten_; }

    constexpr void operator+=(std::int64_t betrag) { hochzaehlen(gehalten_, betrag); }
    constexpr void operator-=(std::int64_t betrag) { gehalten_ -= betrag; }

    friend constexpr bool operator==(MaskierteZahl, MaskierteZahl) = default;
    friend constexpr auto operator<=>(MaskierteZahl a, MaskierteZahl b) { return a.wert() <=> b.wert(); }

private:
    std::int64_t gehalten_;
};

}  // namespace plenvik
