#pragma once

#include <map>
#include <unordered_map>

#include <SDL.h>

#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/region.h"
#include "desktop/graphics/scene.h"
#include "desktop/graphics/typesetter.h"

namespace plenvik::graphics {

/// Keeps a frame of one size up to date, and paints only where a scene differs from the one before.
///
/// It paints in memory rather than with SDL's textures, because SDL's software renderer is slow and coarse
/// at fading and zooming. This way a frame looks the same, and costs little, with a GPU or without.
class Compositor {
public:
    /// The stage is stretched to fill the frame, which is black where no mark lies.
    Compositor(Typesetter& typesetter, int width, int height);

    const Bitmap& frame() const { return frame_; }
    const Scene& shown() const { return shown_; }

    /// Returns the pixels that were painted anew; the first time, that is all of them.
    Region show(const Scene& scene);

private:
    /// A sprite or a text, scaled once to the frame, so that painting it is a plain blend.
    struct Tile {
        explicit Tile(Bitmap scaled);

        Bitmap bitmap;
        SDL_Rect opaque_core;
    };

    Area in_pixels(const Area& area) const;
    SDL_Rect target(const Mark& mark) const;
    SDL_Rect footprint(const Mark& mark) const;
    SDL_Rect hidden_by(const Mark& mark);

    Tile make_tile(const Bitmap& master, const Area& box) const;
    const Tile& tile(const Mark& mark);
    void forget_texts_not_in(const Scene& scene);

    Region difference(const Scene& scene) const;
    void repaint(const Scene& scene, const Region& damage);
    void paint(const Mark& mark);

    Typesetter* typesetter_;
    Bitmap frame_;
    double x_scale_;
    double y_scale_;
    Scene shown_;
    std::unordered_map<const Sprite*, Tile> sprite_tiles_;
    std::map<Lettering, Tile> text_tiles_;
};

}  // namespace plenvik::graphics
