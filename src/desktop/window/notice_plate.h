#pragma once

#include <filesystem>
#include <string>

#include <SDL.h>

#include "assets/geometry.h"
#include "desktop/graphics/handles.h"
#include "desktop/graphics/typesetter.h"

namespace plenvik {

/// A plate on the cabinet with what the player must know during play, such as that the game is not being
/// saved. It only shows: taps go to the stage beneath as ever, and play goes on.
class NoticePlate {
public:
    /// Over the logo, which tells nothing that play needs, at the top where the eye falls first.
    static constexpr Box place{150, 38, 310, 52};

    /// Throws std::runtime_error, naming the file, if a font is missing or broken.
    NoticePlate(SDL_Renderer& renderer, const std::filesystem::path& font_dir);

    /// An empty text takes the plate away. True if that changes what shows.
    bool set_text(const std::string& text);

    /// Lays the plate over a stage that has just been drawn at `viewport`, if there is a text.
    void draw(const SDL_Rect& viewport);

    /// To be called when the render device was reset and its textures are lost.
    void reload() { texture_.reset(); }

private:
    void paint(const SDL_Rect& target);

    SDL_Renderer* renderer_;
    graphics::Typesetter typesetter_;
    std::string text_;
    graphics::TextureHandle texture_;
    SDL_Rect painted_for_{};
};

}  // namespace plenvik
