#pragma once

#include <string_view>

#include "desktop/graphics/scene.h"
#include "desktop/graphics/sprites.h"

namespace plenvik::graphics {

/// Adds marks to a scene. A pen is a small value: each of its modifiers gives a new one, and measures in
/// the pen's own coordinates. What could not be seen leaves no mark.
class Pen {
public:
    /// A pen at the origin of the stage.
    Pen(const Sprites& sprites, Scene& scene);

    Pen moved(double x, double y) const;
    Pen zoomed(double factor, double about_x = 0, double about_y = 0) const;
    Pen faded(double opacity) const;
    Pen clipped(const Area& area) const;

    void sprite(std::string_view name) const;
    void fill(const Area& area, Colour colour) const;

    /// The style must outlive the scene.
    void text(const TextStyle& style, std::string_view text) const;

    /// Drops all marks so far, for a picture that is about to cover the whole stage.
    void wipe() const { scene_->clear(); }

private:
    Area on_stage(const Area& area) const;
    void mark(const Area& area, decltype(Mark::content) content) const;

    const Sprites* sprites_;
    Scene* scene_;
    double x_ = 0;
    double y_ = 0;
    double zoom_ = 1;
    double opacity_ = 1;
    Area clip_;
};

}  // namespace plenvik::graphics
