/*
 * Reads whole asset files into memory and checks them there for damage. PNGs and fonts take the
 * same path, which loads the file and then lets a test for its format judge the bytes: a checksum
 * for each chunk of a PNG, one sum over the whole of a font. The check of font tables instead
 * reads just the header and the table directory from the disk. A file that fails ends in an
 * exception that calls it either missing or broken.
 */
#include "desktop/graphics/asset_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <zlib.h>

#include "desktop/graphics/handles.h"

namespace plenvik::graphics {
namespace {

/// The first four bytes; missing ones count as 0.
std::uint32_t big_endian(std::string_view bytes) {
    // Fewer than four bytes fill the number from the top: the two bytes 01 02 give 0x01020000.
    std::uint32_t number = 0;
    std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
    return SDL_SwapBE32(number);
}

/// A PNG is a signature and a chain of chunks, each with its length, type, data and checksum.
bool is_intact_png(std::string_view bytes) {
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    constexpr std::size_t framing = 12;
    if (!bytes.starts_with(signature)) {
        return false;
    }
    bytes.remove_prefix(signature.size());
    // The length is compared with what is left after the framing, so a huge one cannot wrap round.
    // With a length of 13, the checksum covers the 17 bytes from 4 on and stands at 21, and the
    // next chunk begins at 25.
    while (bytes.size() >= framing && big_endian(bytes) <= bytes.size() - framing) {
        const std::size_t length = big_endian(bytes);
        const std::string_view chunk = bytes.substr(4, 4 + length);
        const auto checksum = crc32_z(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
        if (checksum != big_endian(bytes.substr(8 + length))) {
            return false;
        }
        // The view holds type and data together, so this matches only an end chunk without data;
        // bytes after it are not looked at.
        if (chunk == "IEND") {
            return true;
        }
        bytes.remove_prefix(framing + length);
    }
    return false;
}

std::uint32_t sum_of_words(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        sum += big_endian(bytes.substr(at));
    }
    return sum;
}

/// A TrueType or OpenType file is made so that all its words add up to this number.
bool is_intact_font(std::string_view bytes) {
    return sum_of_words(bytes) == 0xB1B0AFBA;
}

[[noreturn]] void throw_missing(const std::filesystem::path& path) {
    throw std::runtime_error("Die Datei " + path.string() + " fehlt oder ist nicht lesbar.");
}

[[noreturn]] void throw_broken(const std::filesystem::path& path) {
    throw std::runtime_error("Die Datei " + path.string() + " ist beschädigt.");
}

/// Whether a file begins as a TrueType or OpenType file does, with its kind and the place of each of its
/// tables, and every table lies within its size.
bool has_whole_tables(std::istream& file, std::uintmax_t size) {
    constexpr std::size_t header = 12;
    constexpr std::size_t entry = 16;
    std::string start(header, '\0');
    if (!file.read(start.data(), header)) {
        return false;
    }
    const std::uint32_t kind = big_endian(start);
    if (kind != 0x00010000 && kind != big_endian("OTTO") && kind != big_endian("true")) {
        return false;
    }
    // The count is the upper half of the word at 4: 0x00110100 gives 17 tables, and so a directory
    // of 272 bytes.
    const std::size_t tables = big_endian(start.substr(4)) >> 16;
    std::string directory(tables * entry, '\0');
    if (tables == 0 || !file.read(directory.data(), static_cast<std::streamsize>(directory.size()))) {
        return false;
    }
    for (std::size_t at = 0; at < directory.size(); at += entry) {
        const std::uintmax_t offset = big_endian(directory.substr(at + 8));
        const std::uintmax_t length = big_endian(directory.substr(at + 12));
        // Both are 32-bit values in a wider type, so the sum cannot wrap; in 32 bits,
        // 4,000,000,000 + 1,000,000,000 would come to 705,032,704 and might pass.
        if (offset + length > size) {
            return false;
        }
    }
    return true;
}

AssetFile checked(const std::filesystem::path& path, bool (*is_intact)(std::string_view)) {
    AssetFile file(path);
    if (!is_intact(file.bytes())) {
        file.reject();
    }
    return file;
}

}  // namespace

AssetFile::AssetFile(std::filesystem::path path) : path_(std::move(path)) {
    std::size_t size = 0;
    const Handle<void, SDL_free> data(SDL_LoadFile(path_.c_str(), &size));
    if (!data) {
        throw_missing(path_);
    }
    bytes_.assign(static_cast<const char*>(data.get()), size);
}

AssetFile AssetFile::png(const std::filesystem::path& path) {
    return checked(path, is_intact_png);
}

AssetFile AssetFile::font(const std::filesystem::path& path) {
    return checked(path, is_intact_font);
}

SDL_RWops* AssetFile::open() const {
    // The stream points into the bytes without copying them, so this object must outlive it and
    // stay unchanged.
    return SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
}

void AssetFile::check_font_tables(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Given an error code, file_size does not throw, so its failure gets the same message as a
    // file that does not open.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!file || error) {
        throw_missing(path);
    }
    if (!has_whole_tables(file, size)) {
        throw_broken(path);
    }
}

void AssetFile::reject() const {
    throw_broken(path_);
}

}  // namespace plenvik::graphics
