#include "desktop/window/notice_plate.h"

namespace plenvik {
namespace {

using namespace graphics;

/// The typesetter works at twice the stage's size, and so is the plate painted before it is scaled.
constexpr int resolution = 2;
constexpr int width = NoticePlate::place.width * resolution;
constexpr int height = NoticePlate::place.height * resolution;

// The colours of the cabinet's display housings: a gold rim about a deep blue, and amber lettering.
constexpr Colour rim = 0xE0B040;
constexpr Colour face = 0x0A0E2A;
constexpr TextStyle lettering_style{
    .box = {8, 5, NoticePlate::place.width - 16, NoticePlate::place.height - 10},
    .size = 17,
    .colour = 0xFFD866,
    .wraps = true};

/// A rectangle with its corners cut off, as the plates of the cabinet have them.
void fill_cut(Bitmap& bitmap, const SDL_Rect& rect, int corner, Colour colour) {
    bitmap.fill({rect.x + corner, rect.y, rect.w - 2 * corner, rect.h}, colour, 1);
    bitmap.fill({rect.x, rect.y + corner, rect.w, rect.h - 2 * corner}, colour, 1);
}

Bitmap plate(Typesetter& typesetter, const std::string& text) {
    Bitmap bitmap(width, height);
    fill_cut(bitmap, bitmap.bounds(), 8, rim);
    constexpr int rim_width = 3 * resolution;
    fill_cut(bitmap, {rim_width, rim_width, width - 2 * rim_width, height - 2 * rim_width}, 6, face);
    const Area& box = lettering_style.box;
    bitmap.blend_stretched(
        typesetter.set({&lettering_style, text}),
        {box.x * resolution, box.y * resolution, box.width * resolution, box.height * resolution}, 1);
    return bitmap;
}

}  // namespace

NoticePlate::NoticePlate(SDL_Renderer& renderer, const std::filesystem::path& font_dir)
    : renderer_(&renderer), typesetter_(font_dir) {}

bool NoticePlate::set_text(const std::string& text) {
    if (text == text_) {
        return false;
    }
    text_ = text;
    texture_.reset();
    return true;
}

void NoticePlate::draw(const SDL_Rect& viewport) {
    if (text_.empty()) {
        return;
    }
    const auto scaled = [](int length, int stage_length, int viewport_length) {
        return length * viewport_length / stage_length;
    };
    const SDL_Rect target{viewport.x + scaled(place.x, stage_box.width, viewport.w),
                          viewport.y + scaled(place.y, stage_box.height, viewport.h),
                          scaled(place.width, stage_box.width, viewport.w),
                          scaled(place.height, stage_box.height, viewport.h)};
    if (target.w <= 0 || target.h <= 0) {
        return;
    }
    if (!texture_ || target.w != painted_for_.w || target.h != painted_for_.h) {
        paint(target);
    }
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, &target);
}

/// At the size that it shows at, since SDL would scale it coarsely.
void NoticePlate::paint(const SDL_Rect& target) {
    const Bitmap picture = plate(typesetter_, text_).resized(target.w, target.h);
    texture_.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, target.w, target.h));
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(texture_.get(), nullptr, picture.pixel(0, 0), picture.pitch());
    painted_for_ = target;
}

}  // namespace plenvik
