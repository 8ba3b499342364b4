// The look: reading a database with what its journal holds, and changing no byte of either.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sqlite3.h>

#include "database/database.h"
#include "database/descriptor.h"
#include "database/files.h"
#include "database/left_by_the_dead.h"
#include "database/wal.h"

namespace plenvik {
namespace {

bool exists(const DatabaseFile& file, std::string_view suffix) {
    return leads_to_a_file(file.with(suffix));
}

constexpr std::size_t write_version_at = 18;  ///< And the read version after it: 2 for write-ahead logging.

/// Without a journal the file holds it all, and as immutable it is read without a journal or an index being
/// made.
std::string uri_to_look_at(const DatabaseFile& file) {
    // Without an empty host before it, a path that starts with two slashes would make its first name a host.
    std::string uri = "file://";
    for (const char character : file.path().string()) {
        uri += character == '%'   ? "%25"
               : character == '?' ? "%3f"
               : character == '#' ? "%23"
                                  : std::string{character};
    }
    return uri + "?immutable=1";
}

/// What the folders of copies are called, each with the id of the process that made it: SQLite reads an edit
/// cut off only from a file with a name, which a kill leaves behind with every row in it.
constexpr std::string_view copies_to_look_at = "plenvik-look-";

std::filesystem::path new_temporary_folder() {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    remove_what_the_dead_left(temporary, copies_to_look_at);
    std::string folder = temporary / (name_of_this_process(copies_to_look_at) + "XXXXXX");
    if (mkdtemp(folder.data()) == nullptr) {
        fail_on("mkdtemp", folder);
    }
    return folder;
}

/// Returns the copy of the file, beside which lie copies of its journals but the index, which SQLite makes
/// anew.
std::filesystem::path copy_with_journal(const DatabaseFile& file, const std::filesystem::path& folder) {
    std::filesystem::path copy = folder / file.path().filename();
    std::filesystem::copy_file(file.path(), copy);
    for (const std::string_view suffix : journal::holding_rows) {
        if (exists(file, suffix)) {
            std::filesystem::copy_file(file.with(suffix), copy.string() + std::string(suffix));
        }
    }
    return copy;
}

/// Reads an image of the database in memory, so that no copy of its rows is left behind, however the look
/// ends.
int open_in_memory(std::string image, sqlite3** connection) {
    if (image.size() > write_version_at + 1) {
        // An image in memory has no log of its own; marked so, SQLite reads it as a rollback database.
        image[write_version_at] = image[write_version_at + 1] = 1;
    }
    const int opened = sqlite3_open(":memory:", connection);
    if (opened != SQLITE_OK || image.empty()) {
        return opened;
    }
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (bytes == nullptr) {
        return SQLITE_NOMEM;
    }
    std::copy(image.begin(), image.end(), bytes);
    const auto size = static_cast<sqlite3_int64>(image.size());
    return sqlite3_deserialize(*connection, "main", bytes, size, size,
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
}

/// Reads the file in memory: with what its log holds, or alone.
int open_in_memory(const DatabaseFile& file, Database::Opening opening, sqlite3** connection) {
    try {
        return open_in_memory(opening == Database::Opening::alone
                                  ? bytes_of(file.path())
                                  : with_wal_read_in(file.path(), file.with(journal::wal)),
                              connection);
    } catch (const DatabaseError& error) {
        throw DatabaseError(error.kind(), error.file(),
                            "cannot read " + file.path().string() +
                                (opening == Database::Opening::alone ? "" : " with its log") + ": " +
                                error.cause().message(),
                            error.cause());
    }
}

}  // namespace

void Database::RemoveAll::operator()(const std::filesystem::path* folder) const {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
    delete folder;
}

int Database::open_to_look(const DatabaseFile& file, Opening opening, sqlite3** connection) {
    const bool with_rollback_journal = exists(file, journal::rollback);
    if (with_rollback_journal && opening == Opening::to_look) {
        return sqlite3_open(copy_to_look_at(file).c_str(), connection);
    }
    if (with_rollback_journal || exists(file, journal::wal)) {
        return open_in_memory(file, opening, connection);
    }
    return sqlite3_open_v2(uri_to_look_at(file).c_str(), connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
}

namespace {

/// The look's error where no copy of the file and its journal can be made, for the system's cause.
DatabaseError no_copy_to_look_at(const DatabaseFile& file, std::error_code cause) {
    const std::string journal =
        exists(file, journal::rollback)
            ? file.with(journal::rollback).filename().string() + " holds an edit that was cut off"
            : file.with(journal::wal).filename().string() + " holds writes that are not yet in " +
                  file.path().filename().string();
    return {means_a_full_disk(cause.value()) ? DatabaseError::Kind::full_disk : DatabaseError::Kind::failed,
            file.path(),
            journal +
                ", and no copy to read them from could be made among the temporary "
                "files: " +
                cause.message(),
            cause};
}

}  // namespace

std::filesystem::path Database::copy_to_look_at(const DatabaseFile& file) {
    try {
        copies_.reset(new std::filesystem::path(new_temporary_folder()));
        return copy_with_journal(file, *copies_);
    } catch (const std::filesystem::filesystem_error& error) {
        throw no_copy_to_look_at(file, error.code());
    } catch (const DatabaseError& error) {
        throw no_copy_to_look_at(file, error.cause());
    }
}

}  // namespace plenvik
