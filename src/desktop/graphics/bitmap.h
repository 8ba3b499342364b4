#pragma once

#include <cstdint>

#include <SDL.h>
#include <pixman.h>

#include "desktop/graphics/handles.h"
#include "desktop/graphics/region.h"
#include "desktop/graphics/scene.h"

namespace plenvik::graphics {

/// Pixels in memory: 32-bit ARGB with premultiplied alpha, row after row without gaps.
class Bitmap {
public:
    /// All transparent.
    Bitmap(int width, int height);
    explicit Bitmap(SDL_Surface& surface);

    int width() const { return pixman_image_get_width(image_.get()); }
    int height() const { return pixman_image_get_height(image_.get()); }
    int pitch() const { return pixman_image_get_stride(image_.get()); }
    SDL_Rect bounds() const { return {0, 0, width(), height()}; }
    const std::uint32_t* pixel(int x, int y) const;

    /// A smooth copy of another size.
    Bitmap resized(int new_width, int new_height) const;

    /// A large rectangle about the middle in which every pixel is opaque; empty if there is none.
    SDL_Rect opaque_core() const;

    /// Lets the painting functions below change no pixel outside `region`.
    void clip_to(const Region& region);

    void fill(const SDL_Rect& target, Colour colour, double opacity);

    /// Puts `source` in place of what lies at `target`, which has its size.
    void copy(const Bitmap& source, const SDL_Rect& target);

    /// Lays `source` over what lies at `target`, which has its size.
    void blend(const Bitmap& source, const SDL_Rect& target, double opacity);

    /// The same for a target of any size, which need not lie on whole pixels.
    void blend_stretched(const Bitmap& source, const Area& target, double opacity);

private:
    bool is_opaque(const SDL_Rect& rect) const;

    Handle<pixman_image_t, pixman_image_unref> image_;
};

/// The whole pixels that `area` touches.
SDL_Rect enclosing(const Area& area);

}  // namespace plenvik::graphics
