/*
 * Brings a stage to the screen in two steps. An update composes the scene and compares it with
 * what the compositor last showed, and a draw paints the differences, uploads them to a streaming
 * texture and copies that to the viewport. The compositor and the texture are made together at the
 * first draw of a size and dropped together when the size changes or the device is reset.
 */
#include "desktop/graphics/stage_renderer.h"

#include "desktop/graphics/looks.h"

namespace plenvik {
namespace {

graphics::TextureHandle make_texture(SDL_Renderer& renderer, int width, int height) {
    graphics::TextureHandle texture(
        SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!texture) {
        graphics::throw_sdl_error("Die Zeichenfläche lässt sich nicht anlegen");
    }
    return texture;
}

}  // namespace

StageRenderer::StageRenderer(SDL_Renderer& renderer, const std::filesystem::path& asset_dir)
    : renderer_(&renderer), sprites_(asset_dir / "pictures"), typesetter_(asset_dir / "fonts") {}

void StageRenderer::set_viewport(const SDL_Rect& viewport) {
    if (viewport.w != viewport_.w || viewport.h != viewport_.h) {
        reload();
    }
    // A mere move keeps the painted frame, but the margins and the copy must be drawn again.
    viewport_drawn_ = viewport_drawn_ && viewport.x == viewport_.x && viewport.y == viewport_.y;
    viewport_ = viewport;
}

bool StageRenderer::update(const Stage& stage, double fraction) {
    scene_ = graphics::compose(stage, fraction, sprites_);
    // Half a step away, yet still within 0 to 1: 0.2 is compared with 0.7, and 0.7 with 0.2.
    const double far_fraction = fraction < 0.5 ? fraction + 0.5 : fraction - 0.5;
    gliding_ = scene_ != graphics::compose(stage, far_fraction, sprites_);
    // After a draw into an empty viewport there is no compositor, and a new scene then gives no
    // reason to draw.
    return !viewport_drawn_ || (compositor_ && scene_ != compositor_->shown());
}

void StageRenderer::draw() {
    clear_margins();
    if (SDL_RectEmpty(&viewport_) == SDL_FALSE) {
        update_texture();
        SDL_RenderCopy(renderer_, texture_.get(), nullptr, &viewport_);
    }
    viewport_drawn_ = true;
}

void StageRenderer::reload() {
    // Both must go: a compositor that was kept would report only later changes, and the new
    // texture would lack the rest.
    compositor_.reset();
    texture_.reset();
    viewport_drawn_ = false;
}

/// Clearing the whole output would cost the software renderer as much again as copying the frame.
void StageRenderer::clear_margins() {
    SDL_Rect output{};
    SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
    graphics::Region margins(output);
    margins.remove(viewport_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    for (const SDL_Rect& rect : margins.rects()) {
        SDL_RenderFillRect(renderer_, &rect);
    }
}

void StageRenderer::update_texture() {
    if (!compositor_) {
        texture_ = make_texture(*renderer_, viewport_.w, viewport_.h);
        compositor_.emplace(typesetter_, viewport_.w, viewport_.h);
    }
    const graphics::Bitmap& frame = compositor_->frame();
    for (const SDL_Rect& rect : compositor_->show(scene_).rects()) {
        // The pointer is to the rectangle's first pixel, while the pitch is that of the whole
        // frame, so that SDL steps from row to row correctly.
        SDL_UpdateTexture(texture_.get(), &rect, frame.pixel(rect.x, rect.y), frame.pitch());
    }
}

}  // namespace plenvik
