#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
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

/// A font for what the game's own fonts lack.
struct Fallback {
    std::filesystem::path path;
    /// For a font of one script, its four-letter code, such as "Arab": only a character of that script is
    /// looked for in it, so that it is read only for a text in that script. Empty for a font that may have
    /// anything.
    std::string script;
};

/// The fonts for what the game's own fonts lack. They are large, or most games never need them, so each is
/// read when a text first needs it.
class FallbackFonts {
public:
    /// Throws std::runtime_error, naming the file, if one is missing or plainly broken: a look at the first
    /// bytes of each, which reads none of its glyphs.
    explicit FallbackFonts(std::vector<Fallback> fallbacks);

    std::size_t size() const { return fallbacks_.size(); }

    /// Whether the font of that number may hold a character with this base, by its script alone.
    bool may_hold(std::size_t number, char32_t base) const;

    /// Null for one that turns out to be broken when it is read, which is told on standard error; what only
    /// it has is then drawn as missing, and the game goes on.
    TTF_Font* font(std::size_t number);

private:
    std::vector<Fallback> fallbacks_;
    std::vector<std::uint32_t> scripts_;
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
    /// fallback font. Each stretch is shaped as the script of its letters, so that they join and their marks
    /// sit as their readers write them, and the stretches of a line stand in the order of the Unicode
    /// bidirectional algorithm.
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
    // For what the two faces lack: Hebrew, Arabic, Devanagari and Thai, Chinese, Japanese and Korean, and
    // symbols and emoji.
    FallbackFonts fallbacks_;
};

}  // namespace plenvik::graphics
