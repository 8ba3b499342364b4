/*
 * Turns a scene, whose marks lie from bottom to top, into the pixels of one frame. Showing a scene
 * compares it with the last one to find the damage, shares that out among the marks visible there,
 * and paints each mark only within its own part. Sprites and texts come from tiles that are scaled
 * on first use and then kept. The new scene is stored last, since the comparison needs the old
 * one.
 */
#include "desktop/graphics/compositor.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "assets/geometry.h"
#include "desktop/graphics/sprites.h"

namespace plenvik::graphics {
namespace {

constexpr Colour black = 0x000000;

// Halves go up on both sides of zero, so -2.5 gives -2; the cast alone would cut towards zero.
int whole(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

/// The size does not depend on the place, so that one tile serves a sprite wherever it moves.
SDL_Rect snapped(const Area& area) {
    return {whole(area.x), whole(area.y), std::max(1, whole(area.width)), std::max(1, whole(area.height))};
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    return SDL_IntersectRect(&a, &b, &both) == SDL_TRUE ? both : SDL_Rect{};
}

/// Damage on a grid merges into a few large rectangles, which paint and upload faster than many slivers.
SDL_Rect on_grid(const SDL_Rect& rect) {
    constexpr double cell = 8;
    const SDL_Rect cells = enclosing({rect.x / cell, rect.y / cell, rect.w / cell, rect.h / cell});
    return enclosing({cells.x * cell, cells.y * cell, cells.w * cell, cells.h * cell});
}

}  // namespace

// The core is measured on the member, as the parameter has been moved from by then; bitmap must
// therefore stay declared before opaque_core.
Compositor::Tile::Tile(Bitmap scaled) : bitmap(std::move(scaled)), opaque_core(bitmap.opaque_core()) {}

Compositor::Compositor(Typesetter& typesetter, int width, int height)
    : typesetter_(&typesetter),
      frame_(width, height),
      x_scale_(1.0 * width / stage_box.width),
      y_scale_(1.0 * height / stage_box.height) {}

Region Compositor::show(const Scene& scene) {
    Region damage = shown_.empty() ? Region(frame_.bounds()) : difference(scene);
    repaint(scene, damage);
    forget_texts_not_in(scene);
    shown_ = scene;
    return damage;
}

Area Compositor::in_pixels(const Area& area) const {
    return {area.x * x_scale_, area.y * y_scale_, area.width * x_scale_, area.height * y_scale_};
}

SDL_Rect Compositor::target(const Mark& mark) const {
    const Area area = in_pixels(mark.area);
    // Without zoom the place is rounded just as the tile's size is. A zoomed mark keeps its
    // fractions, so its box must also take in pixels it covers partly.
    return mark.zoom == 1 ? snapped(area) : enclosing(area);
}

SDL_Rect Compositor::footprint(const Mark& mark) const {
    return intersection(target(mark), snapped(in_pixels(mark.clip)));
}

SDL_Rect Compositor::hidden_by(const Mark& mark) {
    // A colour has no tile, and asking for one would throw. An empty answer only means that more
    // is painted underneath.
    if (mark.opacity < 1 || mark.zoom != 1 || std::holds_alternative<Colour>(mark.content)) {
        return {};
    }
    const SDL_Rect place = target(mark);
    const SDL_Rect core = tile(mark).opaque_core;
    return intersection({place.x + core.x, place.y + core.y, core.w, core.h}, footprint(mark));
}

Compositor::Tile Compositor::make_tile(const Bitmap& master, const Area& box) const {
    const SDL_Rect size = snapped(in_pixels(box));
    return Tile(master.resized(size.w, size.h));
}

const Compositor::Tile& Compositor::tile(const Mark& mark) {
    if (const auto* lettering = std::get_if<Lettering>(&mark.content)) {
        // Checked first because emplace would have the text set and scaled even for a key already
        // there.
        if (!text_tiles_.contains(*lettering)) {
            text_tiles_.emplace(*lettering, make_tile(typesetter_->set(*lettering), lettering->style->box));
        }
        return text_tiles_.at(*lettering);
    }
    const Sprite* sprite = std::get<const Sprite*>(mark.content);
    if (!sprite_tiles_.contains(sprite)) {
        sprite_tiles_.emplace(sprite, make_tile(sprite->decode(), sprite->box));
    }
    return sprite_tiles_.at(sprite);
}

void Compositor::forget_texts_not_in(const Scene& scene) {
    // A text that keeps changing would otherwise leave a tile behind for each wording.
    std::erase_if(text_tiles_, [&scene](const auto& entry) {
        return std::ranges::none_of(scene, [&entry](const Mark& mark) {
            const auto* lettering = std::get_if<Lettering>(&mark.content);
            return lettering && *lettering == entry.first;
        });
    });
}

/// Marks that both scenes hold in the same order need no painting; all the others do, old and new.
Region Compositor::difference(const Scene& scene) const {
    Region damage;
    const auto spoil = [&](const Mark& mark) { damage.add(on_grid(footprint(mark))); };
    auto unmatched = shown_.begin();
    for (const Mark& mark : scene) {
        // Searching from the last match on keeps the order. If A B was shown and B A comes, B
        // matches and the skipped A is spoilt; A is then not found, and is spoilt again as the new
        // top mark.
        const auto match = std::find(unmatched, shown_.end(), mark);
        if (match == shown_.end()) {
            spoil(mark);
        } else {
            std::for_each(unmatched, match, spoil);
            unmatched = match + 1;
        }
    }
    std::for_each(unmatched, shown_.end(), spoil);
    return damage.within(frame_.bounds());
}

/// Works out from the top down what can be seen of each mark, and then paints from the bottom up.
void Compositor::repaint(const Scene& scene, const Region& damage) {
    std::vector<std::pair<const Mark*, Region>> visible;
    visible.reserve(scene.size());
    Region open = damage.within(frame_.bounds());
    for (std::size_t i = scene.size(); i-- > 0;) {
        if (Region part = open.within(footprint(scene[i])); !part.empty()) {
            visible.emplace_back(&scene[i], std::move(part));
            // This follows the taking of the part, or an opaque mark would hide itself.
            open.remove(hidden_by(scene[i]));
        }
    }
    // No opaque core covers what is still open. Without black there, a translucent mark would
    // blend with the last frame's pixels.
    frame_.clip_to(open);
    frame_.fill(frame_.bounds(), black, 1);
    for (; !visible.empty(); visible.pop_back()) {
        const auto& [mark, part] = visible.back();
        frame_.clip_to(part);
        paint(*mark);
    }
}

void Compositor::paint(const Mark& mark) {
    if (const auto* colour = std::get_if<Colour>(&mark.content)) {
        frame_.fill(target(mark), *colour, mark.opacity);
        return;
    }
    const Tile& source = tile(mark);
    if (mark.zoom != 1) {
        frame_.blend_stretched(source.bitmap, in_pixels(mark.area), mark.opacity);
    } else if (mark.opacity == 1 && source.opaque_core.w == source.bitmap.width()) {
        frame_.copy(source.bitmap, target(mark));
    } else {
        frame_.blend(source.bitmap, target(mark), mark.opacity);
    }
}

}  // namespace plenvik::graphics
