#pragma once

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "assets/geometry.h"
#include "stage/stage.h"

namespace plenvik {

/// A picture that is either at its place or parked out of view.
class ParkBild {
public:
    ParkBild() = default;

    /// Takes over a picture that stands at its place.
    explicit ParkBild(PicturePtr bild) : bild_(std::move(bild)), platz_(bild_->place) {}

    /// Creates the picture on top of the stage, parked.
    ParkBild(Stage& stage, std::string_view name, Point platz)
        : bild_(stage.add(name, parked(platz))), platz_(platz) {}

    void set(bool sichtbar) { bild_->place = sichtbar ? platz_ : parked(platz_); }
    void zeige() { set(true); }
    void parke() { set(false); }

    /// Shows it and plays its animation from the first step.
    void zeige_von_vorn() {
        zeige();
        bild_->playhead.restart();
    }

    /// Gives it another place; if it is parked, it stays so.
    void verschiebe(Point platz) {
        const bool sichtbar = bild_->place == platz_;
        platz_ = platz;
        set(sichtbar);
    }

    const PicturePtr& bild() const { return bild_; }
    Picture& operator*() const { return *bild_; }
    Picture* operator->() const { return bild_.get(); }

private:
    PicturePtr bild_;
    Point platz_;
};

/// A lamp is an unlit picture that never changes and its lit twin above it, so the twin is all there
/// is to hold: in place the lamp is lit, parked it is dark.
using Lampe = ParkBild;

inline void alle_setzen(std::span<ParkBild> bilder, bool sichtbar) {
    for (ParkBild& bild : bilder) {
        bild.set(sichtbar);
    }
}

/// Lights each lamp whose flag is set and darkens the others.
template <std::size_t N>
void setze_nach(std::array<Lampe, N>& lampen, const std::array<bool, N>& hell) {
    for (std::size_t i = 0; i < N; ++i) {
        lampen[i].set(hell[i]);
    }
}

}  // namespace plenvik
