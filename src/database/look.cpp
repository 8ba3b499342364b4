// The look: reading a database with what its journal holds, and changing no byte of either.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sqlite3.h>

#include "database/database.h"

namespace plenvik {
namespace {

bool exists(const DatabaseFile& file, std::string_view suffix) {
    return std::filesystem::exists(file.with(suffix));
}

/// The first to open a database rebuilds the index from its journal, since one left behind may belong to
/// another state of it, and writes the journal into the file as it closes; it rolls a rollback journal left
/// by an edit cut off back into the file at the first read. Read through a left index instead, a journal that
/// does not match it would be read as it never is, or retried for seconds and then given up.
bool journal_written_in_at_open(const DatabaseFile& file) {
    return exists(file, journal::wal) || exists(file, journal::rollback);
}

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

std::filesystem::path new_temporary_folder() {
    std::string folder = std::filesystem::temp_directory_path() / "plenvik-look-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::filesystem::filesystem_error("mkdtemp", folder,
                                                std::error_code(errno, std::generic_category()));
    }
    return folder;
}

/// Returns the copy of the file, beside which lie copies of its journals but the index, which SQLite makes
/// anew; none where it is to be read alone.
std::filesystem::path copy_with_journal(const DatabaseFile& file, const std::filesystem::path& folder,
                                        Database::Opening opening) {
    std::filesystem::path copy = folder / file.path().filename();
    std::filesystem::copy_file(file.path(), copy);
    for (const std::string_view suffix : journal::holding_rows) {
        if (opening != Database::Opening::alone && exists(file, suffix)) {
            std::filesystem::copy_file(file.with(suffix), copy.string() + std::string(suffix));
        }
    }
    return copy;
}

}  // namespace

void Database::RemoveAll::operator()(const std::filesystem::path* folder) const {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
    delete folder;
}

int Database::open_to_look(const DatabaseFile& file, Opening opening, sqlite3** connection) {
    if (journal_written_in_at_open(file)) {
        return sqlite3_open(copy_to_look_at(file, opening).c_str(), connection);
    }
    return sqlite3_open_v2(uri_to_look_at(file).c_str(), connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
}

std::filesystem::path Database::copy_to_look_at(const DatabaseFile& file, Opening opening) {
    try {
        copies_.reset(new std::filesystem::path(new_temporary_folder()));
        return copy_with_journal(file, *copies_, opening);
    } catch (const std::filesystem::filesystem_error& error) {
        const std::string journal =
            exists(file, journal::rollback)
                ? file.with(journal::rollback).filename().string() + " holds an edit that was cut off"
                : file.with(journal::wal).filename().string() + " holds writes that are not yet in " +
                      file.path().filename().string();
        throw DatabaseError(journal +
                                ", and no copy to read them from could be made among the temporary "
                                "files: " +
                                error.code().message(),
                            error.code());
    }
}

}  // namespace plenvik
