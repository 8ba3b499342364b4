#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "database/descriptor.h"
#include "database/errors.h"

namespace plenvik {

/// Whether the errno of an open with O_TMPFILE says that the folder's file system makes no file without a
/// name, rather than that no file may be made there.
inline bool makes_no_unnamed_file(int error) {
    return error == EOPNOTSUPP || error == EISDIR;
}

/// Whether anything lies under the name, a link to nowhere included. By lstat, so that it follows no link
/// and blocks on nothing; a name that cannot be looked at counts as nothing there. Never throws.
bool lies_there(const std::filesystem::path& file) noexcept;

/// Whether a file lies where the name leads, through every link; a link to nowhere, or a name that cannot be
/// looked at, counts as nothing there. Never throws.
bool leads_to_a_file(const std::filesystem::path& file) noexcept;

/// Whether a journal that holds rows, a log or a rollback journal, lies beside the database named `database`.
/// Never throws.
bool journal_beside(const std::filesystem::path& database) noexcept;

/// Opens the file to read, without waiting for a named pipe or a device in its place. Throws DatabaseError,
/// naming what lies there if it is no regular file, or why it cannot be opened.
Descriptor open_to_read(const std::filesystem::path& file);

/// The bytes of the file, read as open_to_read opens it, and throwing as it does.
std::string read_whole(const std::filesystem::path& file);

/// What is left to read of `file`, opened as `reading`, from where that stands. Throws DatabaseError.
std::string read_whole(const Descriptor& reading, const std::filesystem::path& file);

/// Copies the regular file `from` to `to`, which has its name only once the copy is whole and synced, so that
/// a kill or a full disk leaves none of it there; a full disk is told as such (ENOSPC or EDQUOT), not as an
/// input/output error. Where the copy must be drafted under a name, that is `draft`. Throws as open_to_read,
/// and DatabaseError, with EEXIST where `to` is taken.
void copy_whole(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::filesystem::path& draft);

/// A file made, renamed, linked or removed in the folder is on the disk only once the folder is. Some file
/// systems cannot sync a folder, and keep such changes in order without it; elsewhere, a folder that cannot
/// be synced throws DatabaseError.
void sync_folder(const std::filesystem::path& folder);

/// Throws DatabaseError for `what` done to `file`, with the cause that errno gives now.
[[noreturn]] void fail_on(const char* what, const std::filesystem::path& file);

/// Writes all of `count` bytes. Throws DatabaseError naming `file`.
void write_all(const Descriptor& target, const char* bytes, std::size_t count,
               const std::filesystem::path& file);

/// Makes `file` with what `fill` writes into the descriptor that it is given, so that it has its name only
/// once it is whole and synced: a kill or a full disk leaves none of it under that name, and a file that has
/// the name already is never replaced. The file is first made without a name; where the file system makes
/// none, or one cannot be linked into place (without /proc, where only the superuser may link one by its
/// descriptor), it is drafted under `draft`, which is gone again when this returns. `fill` may so be called
/// twice, each time for a file of its own. False where another file had the name already; throws
/// DatabaseError.
bool write_whole_file(const std::filesystem::path& file, mode_t mode, const std::filesystem::path& draft,
                      const std::function<void(const Descriptor&)>& fill);

}  // namespace plenvik
