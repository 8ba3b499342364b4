#pragma once

#include <filesystem>

#include <SDL_ttf.h>

#include "desktop/graphics/asset_file.h"
#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/handles.h"
#include "desktop/graphics/scene.h"

namespace plenvik::graphics {

/// Turns the texts that change during play into pixels.
class Typesetter {
public:
    /// Throws std::runtime_error, naming the file, if a font is missing or broken.
    explicit Typesetter(const std::filesystem::path& font_directory);

    /// The style's box with the text in it, at the resolution of the sprites. Any bytes will do as a text.
    /// Characters that the style's font lacks are drawn from the fallback fonts.
    Bitmap set(const Lettering& lettering);

private:
    struct Library {
        Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        ~Library() { TTF_Quit(); }
    };

    struct Face {
        explicit Face(const std::filesystem::path& path);

        AssetFile file;
        Handle<TTF_Font, TTF_CloseFont> font;
    };

    Library library_;
    Face display_;
    Face text_;
    // For what the two faces lack: Chinese, Japanese and Korean, and symbols and emoji.
    Face cjk_;
    Face symbols_;
};

}  // namespace plenvik::graphics
