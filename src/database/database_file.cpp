#include "database/database_file.h"

#include <string>
#include <system_error>

#include <sqlite3.h>
#include <sys/stat.h>

#include "database/errors.h"

namespace plenvik {
namespace {

/// SQLite reads a name that starts so as a URI, whose parameters may open another file, or this one without
/// its locks. An absolute path never starts so.
constexpr std::string_view uri_scheme = "file:";

/// As SQLite resolves it: relative to the working folder, through each link in turn, up to SQLite's own limit
/// of links, and through the links among the folders above.
std::filesystem::path resolved(const std::filesystem::path& name) {
    namespace fs = std::filesystem;
    fs::path file = fs::absolute(name);
    for (int links = 0; links < 100 && fs::is_symlink(fs::symlink_status(file)); ++links) {
        const fs::path target = fs::read_symlink(file);
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return fs::weakly_canonical(file.parent_path()) / file.filename();
}

std::string_view kind_of(mode_t mode) {
    return S_ISDIR(mode)                    ? "a folder"
           : S_ISFIFO(mode)                 ? "a named pipe"
           : S_ISSOCK(mode)                 ? "a socket"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                            : "of another kind";
}

}  // namespace

std::size_t longest_database_path() {
    constexpr std::size_t longest_suffix = journal::rollback.size();
    const sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    // SQLite refuses the path of a journal that grows beyond its limit, and so its database.
    return (system ? static_cast<std::size_t>(system->mxPathname) : 512) - longest_suffix;
}

std::string not_a_regular_file(const std::filesystem::path& file, mode_t mode) {
    return S_ISREG(mode) ? std::string()
                         : file.string() + " is not a regular file but " + std::string(kind_of(mode));
}

std::string link_to_nowhere(const std::filesystem::path& file) {
    std::error_code unknown;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, unknown)) ||
        std::filesystem::exists(file, unknown)) {
        return {};
    }
    return file.string() + " is a symbolic link to " + std::filesystem::read_symlink(file, unknown).string() +
           ", which does not exist";
}

DatabaseFile::DatabaseFile(const std::filesystem::path& name) {
    if (name.string().starts_with(uri_scheme)) {
        throw DatabaseError(
            "SQLite would read this name as a URI, which may name another file or open it "
            "without its locks: name the database by its path, such as ./" +
            name.string());
    }
    try {
        path_ = resolved(name);
    } catch (const std::filesystem::filesystem_error& error) {
        throw DatabaseError("its path cannot be followed: " + error.code().message(), error.code());
    }
    refuse_unless_regular();
}

std::filesystem::path DatabaseFile::with(std::string_view suffix) const {
    return path_.string() + std::string(suffix);
}

std::vector<std::filesystem::path> DatabaseFile::parts() const {
    std::vector<std::filesystem::path> parts{path_};
    for (const std::string_view suffix : journal::all) {
        parts.push_back(with(suffix));
    }
    return parts;
}

void DatabaseFile::refuse_unless_regular() const {
    for (const std::filesystem::path& part : parts()) {
        // SQLite opens a journal by its own name and never through a link, and fails on one with no cause
        // that the player could act on. A link to nowhere is told as such below.
        std::error_code unknown;
        if (part != path_ && std::filesystem::is_symlink(std::filesystem::symlink_status(part, unknown)) &&
            std::filesystem::exists(part, unknown)) {
            throw DatabaseNotAFile(part,
                                   part.string() +
                                       " is a symbolic link, which SQLite does not follow to a journal, "
                                       "and holds no journal");
        }
        struct stat status {};
        if (stat(part.c_str(), &status) == 0) {
            if (const std::string other = not_a_regular_file(part, status.st_mode); !other.empty()) {
                throw DatabaseNotAFile(part, other + ", and holds no database");
            }
            continue;
        }
        // SQLite would make the journal where the link points, beyond the service's sight, or fail to and
        // name no file. A link to a database yet to be made is the operator's own, and the file is made
        // there.
        if (const std::string dangling = link_to_nowhere(part); !dangling.empty() && part != path_) {
            throw DatabaseNotAFile(part, dangling + ", and holds no journal");
        }
    }
}

}  // namespace plenvik
