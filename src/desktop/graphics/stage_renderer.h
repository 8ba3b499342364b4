#pragma once

#include <filesystem>
#include <optional>

#include <SDL.h>

#include "desktop/graphics/compositor.h"
#include "desktop/graphics/handles.h"
#include "desktop/graphics/scene.h"
#include "desktop/graphics/sprites.h"
#include "desktop/graphics/typesetter.h"
#include "stage/stage.h"

namespace plenvik {

/// Turns a stage into pixels: the looks describe a scene, the compositor paints what has changed in it, and
/// one texture carries the frame to the screen. The SDL renderer must outlive this object.
class StageRenderer {
public:
    /// `asset_dir` is share/games/plenvik. Throws std::runtime_error, naming the file, if a picture or a font
    /// is missing or broken. No picture is read after this, and a fallback font only once a text needs it.
    StageRenderer(SDL_Renderer& renderer, const std::filesystem::path& asset_dir);

    StageRenderer(const StageRenderer&) = delete;
    StageRenderer& operator=(const StageRenderer&) = delete;

    /// Where the stage lies in the renderer's output, in pixels; the scales of x and y may differ.
    /// All outside is black.
    void set_viewport(const SDL_Rect& viewport);

    /// Works out the frame for `fraction` (0 to 1) of the way to the next takt, without painting.
    /// True if it differs from the one last drawn.
    bool update(const Stage& stage, double fraction);

    /// True if that frame would look different at another fraction, so frames between takte are worth
    /// drawing.
    bool gliding() const { return gliding_; }

    /// Draws the whole frame of the last update; the caller presents it.
    void draw();

    /// To be called when the render device was reset and its textures are lost.
    void reload();

private:
    void clear_margins();
    void update_texture();

    SDL_Renderer* renderer_;
    graphics::Sprites sprites_;
    graphics::Typesetter typesetter_;
    SDL_Rect viewport_{0, 0, stage_box.width, stage_box.height};
    graphics::Scene scene_;
    bool gliding_ = false;
    bool viewport_drawn_ = false;
    std::optional<graphics::Compositor> compositor_;  ///< Made by the first draw at each size,
    graphics::TextureHandle texture_;                 ///< and so is this.
};

}  // namespace plenvik
