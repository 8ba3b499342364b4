#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plenvik {

/// Whether the path of the file, or its name, is longer than SQLite takes, so that it can be neither read nor
/// written: then no start helps until the folder is named otherwise.
bool is_too_long(const std::exception& error);

/// Why a file could not be written, in a few German words for the player that follow "denn": `subject` is
/// what is write-protected when that is the cause, such as "der Ordner".
std::string why_not_written(const std::exception& error, std::string_view subject);

/// Why the stored game in `file` could not be saved, in a few German words that follow "denn": as
/// why_not_written, with what is write-protected, the folder (called `folder`), or the file or one of its
/// journals (by its name), found out where that is the cause.
std::string why_not_saved(const std::exception& error, const std::filesystem::path& file,
                          std::string_view folder = "der Ordner");

/// Why a file could not be read, in a few German words for the player.
std::string why_not_read(const std::exception& error);

}  // namespace plenvik
