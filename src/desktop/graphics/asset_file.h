#pragma once

#include <filesystem>
#include <string>

#include <SDL.h>

namespace plenvik::graphics {

/// A file held in memory, so that nothing that happens on the disk later can disturb a running game.
class AssetFile {
public:
    /// Throws std::runtime_error, naming the file, if it cannot be read.
    explicit AssetFile(std::filesystem::path path);

    /// These also verify the file's own checksums, which finds damage far sooner than decoding would.
    static AssetFile png(const std::filesystem::path& path);
    static AssetFile font(const std::filesystem::path& path);

    /// Throws std::runtime_error, naming the file, unless it is there and begins as a TrueType or OpenType
    /// file whose tables all lie within it: this finds a font cut short or replaced, and reads none of it.
    static void check_font_tables(const std::filesystem::path& path);

    const std::string& bytes() const { return bytes_; }

    /// A stream over the bytes, for an SDL function that closes it.
    SDL_RWops* open() const;

    /// Throws std::runtime_error, naming the file as broken.
    [[noreturn]] void reject() const;

private:
    std::filesystem::path path_;
    std::string bytes_;
};

}  // namespace plenvik::graphics
