#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include <SDL_ttf.h>

#include "desktop/graphics/asset_file.h"
#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/handles.h"
#include "desktop/graphics/scene.h"

namespace plenvik::graphics {

/// A font held in memory.
struct Face {
    /// Throws std::runtime_error, naming the file, if it is missing or broken.
    explicit Face(const std::filesystem::path& path);

    AssetFile file;
    Handle<TTF_Font, TTF_CloseFont> font;
};

/// The fonts for what the game's own fonts lack. They are large and most games never need them, so each is
/// read when a text first needs it.
class FallbackFonts {
public:
    /// Throws std::runtime_error, naming the file, if one is missing or plainly broken: a look at the first
    /// bytes of each, which reads none of its glyphs.
    explicit FallbackFonts(std::vector<std::filesystem::path> paths);

    std::size_t size() const { return paths_.size(); }

    /// Null for one that turns out to be broken when it is read, which is told on standard error; what only
    /// it has is then drawn as missing, and the game goes on.
    TTF_Font* font(std::size_t number);

private:
    std::vector<std::filesystem::path> paths_;
    std::deque<Face> faces_;
    std::vector<std::optional<TTF_Font*>> fonts_;
};

/// Turns the texts that change during play into pixels.
class Typesetter {
public:
    /// Throws std::runtime_error, naming the file, if a font is missing or broken.
    explicit Typesetter(const std::filesystem::path& font_directory);

    /// The style's box with the text in it, at the resolution of the sprites. Any bytes will do as a text.
    /// A character as a reader sees it that the style's font lacks, whole or in part, is drawn whole from a
    /// fallback font.
    Bitmap set(const Lettering& lettering);

private:
    struct Library {
        Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        ~Library() { TTF_Quit(); }
    };

    Library library_;
    Face display_;
    Face text_;
    // For what the two faces lack: Chinese, Japanese and Korean, and symbols and emoji.
    FallbackFonts fallbacks_;
};

}  // namespace plenvik::graphics
