/*
 * Draws with pixman into premultiplied images. The painting methods all end in one composite step
 * and differ in its operator: SRC replaces what is there, OVER lays the source on top by its
 * alpha. Views of surfaces and stretched sources share the pixels they were made from, so they
 * must not outlive them. Scaling is a transform on such a view, used for blending at any size and,
 * in several passes, for resized copies.
 */
#include "desktop/graphics/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

namespace plenvik::graphics {
namespace {

using ImageHandle = Handle<pixman_image_t, pixman_image_unref>;

ImageHandle owned(pixman_image_t* image) {
    if (!image) {
        throw std::bad_alloc();
    }
    return ImageHandle(image);
}

ImageHandle solid(Colour colour, double opacity) {
    const auto channel = [opacity](Colour value) {
        // The factor 0x101 widens 8 bits to 16, so 0xFF becomes 0xFFFF, and white at an opacity of
        // 0.5 gives 32767 in all four channels. The opacity must lie between 0 and 1 for the
        // result to fit.
        return static_cast<std::uint16_t>((value & 0xFF) * 0x101 * opacity);
    };
    const pixman_color_t premultiplied{channel(colour >> 16), channel(colour >> 8), channel(colour),
                                       channel(0xFF)};
    return owned(pixman_image_create_solid_fill(&premultiplied));
}

void composite(pixman_op_t op, pixman_image_t* source, double opacity, pixman_image_t* destination,
               const SDL_Rect& target) {
    const ImageHandle mask = opacity < 1 ? solid(0xFFFFFF, opacity) : nullptr;
    pixman_image_composite32(op, source, mask.get(), destination, 0, 0, 0, 0, target.x, target.y, target.w,
                             target.h);
}

ImageHandle viewed_as(SDL_Surface& surface, pixman_format_code_t format) {
    return owned(pixman_image_create_bits(format, surface.w, surface.h,
                                          static_cast<std::uint32_t*>(surface.pixels), surface.pitch));
}

/// Paints the colours of `abgr` through its own alpha onto a transparent image.
void premultiply(SDL_Surface& abgr, pixman_image_t* destination) {
    // Seen as x8b8g8r8 the pixels count as opaque, and the same pixels with their alpha serve as
    // the mask: a red of 200 under an alpha of 128 becomes 100.
    pixman_image_composite32(PIXMAN_OP_OVER, viewed_as(abgr, PIXMAN_x8b8g8r8).get(),
                             viewed_as(abgr, PIXMAN_a8b8g8r8).get(), destination, 0, 0, 0, 0, 0, 0, abgr.w,
                             abgr.h);
}

/// The pixels of `source`, seen as filling `area`.
ImageHandle stretched(pixman_image_t* source, const Area& area) {
    const int width = pixman_image_get_width(source);
    const int height = pixman_image_get_height(source);
    ImageHandle view = owned(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, width, height, pixman_image_get_data(source), pixman_image_get_stride(source)));
    const double x_step = width / area.width;
    const double y_step = height / area.height;
    // The transform leads from the target back to the source. A source 100 wide over an area at 10
    // of width 50 has a step of 2 and an offset of -20, so 10 maps to 0 and 60 to 100.
    const pixman_f_transform exact{{{x_step, 0, -area.x * x_step}, {0, y_step, -area.y * y_step}, {0, 0, 1}}};
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &exact);
    pixman_image_set_transform(view.get(), &transform);
    pixman_image_set_filter(view.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return view;
}

/// Bilinear sampling skips pixels when it shrinks to less than half, so that takes several passes.
/// The result is sharpest when the last of them halves exactly.
int next_pass(int size, int goal) {
    // Going from 1000 to 150 takes passes of 500, 300 and 150, while enlarging takes one. The goal
    // must be at least 1: then each pass but the last is sure to shrink, and the recursion in
    // resized ends.
    return size <= 2 * goal ? goal : std::max(2 * goal, (size + 1) / 2);
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : image_(owned(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0))) {}

Bitmap::Bitmap(SDL_Surface& surface) : Bitmap(surface.w, surface.h) {
    // pixman converts and premultiplies several times faster than SDL, so SDL gets only the rare formats.
    if (surface.format->format == SDL_PIXELFORMAT_RGB24) {
        // SDL names this format by the order of its bytes, pixman by the bits from the highest
        // down, so on a little-endian machine the two names run opposite ways.
        composite(PIXMAN_OP_SRC, viewed_as(surface, PIXMAN_b8g8r8).get(), 1, image_.get(), bounds());
    } else if (surface.format->format == SDL_PIXELFORMAT_ABGR8888) {
        premultiply(surface, image_.get());
    } else if (const SurfaceHandle abgr{SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_ABGR8888, 0)}) {
        premultiply(*abgr, image_.get());
    } else {
        throw_sdl_error("Ein Bild lässt sich nicht umwandeln");
    }
}

const std::uint32_t* Bitmap::pixel(int x, int y) const {
    return pixman_image_get_data(image_.get()) + static_cast<std::ptrdiff_t>(y) * width() + x;
}

Bitmap Bitmap::resized(int new_width, int new_height) const {
    const int pass_width = next_pass(width(), new_width);
    const int pass_height = next_pass(height(), new_height);
    Bitmap result(pass_width, pass_height);
    const ImageHandle view = stretched(image_.get(), {0, 0, 1.0 * pass_width, 1.0 * pass_height});
    // Samples beyond the edge would otherwise count as transparent and fade the border.
    pixman_image_set_repeat(view.get(), PIXMAN_REPEAT_PAD);
    composite(PIXMAN_OP_SRC, view.get(), 1, result.image_.get(), result.bounds());
    if (pass_width == new_width && pass_height == new_height) {
        return result;
    }
    return result.resized(new_width, new_height);
}

SDL_Rect Bitmap::opaque_core() const {
    // The smallest inset is tried first, so the first core that passes is the largest on offer.
    // For 200 by 100 pixels the insets are 0, 4 and 8; a side shorter than 8 leaves none to try.
    for (int inset = 0; inset < std::min(width(), height()) / 8; inset += 4) {
        const SDL_Rect core{inset, inset, width() - 2 * inset, height() - 2 * inset};
        if (is_opaque(core)) {
            return core;
        }
    }
    return {};
}

bool Bitmap::is_opaque(const SDL_Rect& rect) const {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const std::uint32_t* row = pixel(rect.x, y);
        if (!std::all_of(row, row + rect.w, [](std::uint32_t argb) { return argb >> 24 == 0xFF; })) {
            return false;
        }
    }
    return true;
}

void Bitmap::clip_to(const Region& region) {
    pixman_image_set_clip_region32(image_.get(), region.get());
}

void Bitmap::fill(const SDL_Rect& target, Colour colour, double opacity) {
    // The opacity is already in the colour, so no mask is needed.
    composite(PIXMAN_OP_OVER, solid(colour, opacity).get(), 1, image_.get(), target);
}

void Bitmap::copy(const Bitmap& source, const SDL_Rect& target) {
    composite(PIXMAN_OP_SRC, source.image_.get(), 1, image_.get(), target);
}

void Bitmap::blend(const Bitmap& source, const SDL_Rect& target, double opacity) {
    composite(PIXMAN_OP_OVER, source.image_.get(), opacity, image_.get(), target);
}

void Bitmap::blend_stretched(const Bitmap& source, const Area& target, double opacity) {
    // A target at 10.3 with its right edge at 15.3 takes the six pixels from 10 on, and the source
    // begins 0.3 into them. Samples outside the source are transparent, which softens its edges.
    const SDL_Rect pixels = enclosing(target);
    const Area inside{target.x - pixels.x, target.y - pixels.y, target.width, target.height};
    composite(PIXMAN_OP_OVER, stretched(source.image_.get(), inside).get(), opacity, image_.get(), pixels);
}

SDL_Rect enclosing(const Area& area) {
    // A cast alone would turn -0.5 into 0. An area from -0.5 to 1.5 starts at -1 and is 3 wide.
    const int x = static_cast<int>(std::floor(area.x));
    const int y = static_cast<int>(std::floor(area.y));
    return {x, y, static_cast<int>(std::ceil(area.right())) - x,
            static_cast<int>(std::ceil(area.bottom())) - y};
}

}  // namespace plenvik::graphics
