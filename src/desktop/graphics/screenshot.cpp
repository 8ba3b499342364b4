/*
 * Renders a stage without a window: a software renderer draws into a surface in memory, and the
 * result is written as a PNG.
 */
#include "desktop/graphics/screenshot.h"

#include <SDL_image.h>

#include "desktop/graphics/stage_renderer.h"

namespace plenvik {

Offscreen::Offscreen(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888)),
      renderer_(SDL_CreateSoftwareRenderer(surface_.get())) {
    // This covers a failed surface too, since SDL makes no renderer for a null one.
    if (!renderer_) {
        graphics::throw_sdl_error("Die Zeichenfläche lässt sich nicht anlegen");
    }
}

SDL_Surface& Offscreen::pixels() {
    // SDL may hold drawing commands back in a batch, so they must be carried out before the
    // surface is read.
    SDL_RenderFlush(renderer_.get());
    return *surface_;
}

void save_screenshot(const Stage& stage, const std::filesystem::path& asset_dir,
                     const std::filesystem::path& file) {
    constexpr SDL_Rect viewport{0, 0, 2 * stage_box.width, 2 * stage_box.height};
    Offscreen screen(viewport.w, viewport.h);
    StageRenderer renderer(screen.renderer(), asset_dir);
    renderer.set_viewport(viewport);
    renderer.update(stage, 0);
    renderer.draw();
    if (IMG_SavePNG(&screen.pixels(), file.c_str()) != 0) {
        graphics::throw_sdl_error("Das Bild " + file.string() + " lässt sich nicht speichern");
    }
}

}  // namespace plenvik
