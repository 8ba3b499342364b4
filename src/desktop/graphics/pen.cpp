/*
 * Turns drawing calls in a pen's own coordinates into marks on the stage. Each modifier changes a
 * copy, so offset, zoom, opacity and clip build up along a chain while the copies share one scene.
 * Sprites, fills and texts all end in mark(), which places them and decides whether they are kept.
 */
#include "desktop/graphics/pen.h"

#include <string>
#include <utility>

#include "assets/geometry.h"

namespace plenvik::graphics {

Pen::Pen(const Sprites& sprites, Scene& scene)
    : sprites_(&sprites), scene_(&scene), clip_{0, 0, stage_box.width, stage_box.height} {}

Pen Pen::moved(double x, double y) const {
    Pen pen = *this;
    pen.x_ += x * zoom_;
    pen.y_ += y * zoom_;
    return pen;
}

Pen Pen::zoomed(double factor, double about_x, double about_y) const {
    // With factor 2 about x = 10, a pen at the origin moves to -10, so 10 lands on -10 + 10 * 2 =
    // 10 again. The move comes first because it is measured in the old zoom.
    Pen pen = moved(about_x * (1 - factor), about_y * (1 - factor));
    pen.zoom_ *= factor;
    return pen;
}

Pen Pen::faded(double opacity) const {
    Pen pen = *this;
    pen.opacity_ *= opacity;
    return pen;
}

Pen Pen::clipped(const Area& area) const {
    Pen pen = *this;
    // Held in stage pixels, so later moves and zooms of the pen leave it in place.
    pen.clip_ = overlap(clip_, on_stage(area));
    return pen;
}

void Pen::sprite(std::string_view name) const {
    const Sprite& found = sprites_->at(name);
    mark(found.box, &found);
}

void Pen::fill(const Area& area, Colour colour) const {
    mark(area, colour);
}

void Pen::text(const TextStyle& style, std::string_view text) const {
    if (!text.empty()) {
        mark(style.box, Lettering{&style, std::string(text)});
    }
}

Area Pen::on_stage(const Area& area) const {
    return {x_ + area.x * zoom_, y_ + area.y * zoom_, area.width * zoom_, area.height * zoom_};
}

void Pen::mark(const Area& area, decltype(Mark::content) content) const {
    constexpr double faintest = 1.0 / 255;
    constexpr double smallest = 0.05;
    const Area placed = on_stage(area);
    if (opacity_ >= faintest && zoom_ >= smallest && !overlap(placed, clip_).empty()) {
        scene_->push_back({placed, clip_, zoom_, opacity_, std::move(content)});
    }
}

}  // namespace plenvik::graphics
