#pragma once

#include <filesystem>

#include <SDL.h>

#include "desktop/graphics/handles.h"
#include "stage/stage.h"

namespace plenvik {

/// A software renderer that draws into memory, and so needs no display.
class Offscreen {
public:
    /// Throws std::runtime_error if SDL cannot make it.
    Offscreen(int width, int height);

    SDL_Renderer& renderer() { return *renderer_; }

    /// All that was drawn so far, as 32-bit XRGB.
    SDL_Surface& pixels();

private:
    graphics::SurfaceHandle surface_;
    graphics::RendererHandle renderer_;
};

/// Draws the stage at twice its size with the real renderer and saves it as a PNG.
/// Throws std::runtime_error on failure.
void save_screenshot(const Stage& stage, const std::filesystem::path& asset_dir,
                     const std::filesystem::path& file);

}  // namespace plenvik
