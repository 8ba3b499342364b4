#pragma once

#include <filesystem>
#include <string>

#include "database/descriptor.h"

namespace plenvik {

/// Whether anything lies under the name, a link to nowhere included. By lstat, so that it follows no link
/// and blocks on nothing; a name that cannot be looked at counts as nothing there. Never throws.
bool lies_there(const std::filesystem::path& file) noexcept;

/// Whether a journal that holds rows, a log or a rollback journal, lies beside the database named `database`.
/// Never throws.
bool journal_beside(const std::filesystem::path& database) noexcept;

/// Opens the file to read, without waiting for a named pipe or a device in its place. Throws DatabaseNotAFile
/// naming what lies there if it is no regular file, and std::filesystem::filesystem_error where it cannot be
/// opened.
Descriptor open_to_read(const std::filesystem::path& file);

/// The bytes of the file, read as open_to_read opens it, and throwing as it does.
std::string read_whole(const std::filesystem::path& file);

/// Copies the regular file `from` to `to`, which has its name only once the copy is whole and synced, so that
/// a kill or a full disk leaves none of it there; a full disk is told as such (ENOSPC or EDQUOT), not as an
/// input/output error. Where the copy must be drafted under a name, that is `draft`. Throws as open_to_read,
/// and std::filesystem::filesystem_error, with EEXIST where `to` is taken.
void copy_whole(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::filesystem::path& draft);

}  // namespace plenvik
