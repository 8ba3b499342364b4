#include "database/database_file.h"

#include <climits>
#include <string>
#include <system_error>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/errors.h"
#include "database/files.h"

namespace plenvik {
namespace {

/// SQLite reads a name that starts so as a URI, whose parameters may open another file, or this one without
/// its locks. An absolute path never starts so.
constexpr std::string_view uri_scheme = "file:";

}  // namespace

std::filesystem::path resolved(const std::filesystem::path& name, std::error_code& unknown) {
    namespace fs = std::filesystem;
    fs::path file = fs::absolute(name, unknown);
    std::error_code not_there;  // What cannot be looked at is no link: SQLite opens it by that name.
    for (int links = 0; !unknown && links < 100 && fs::is_symlink(fs::symlink_status(file, not_there));
         ++links) {
        const fs::path target = fs::read_symlink(file, unknown);
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return unknown ? fs::path() : fs::weakly_canonical(file.parent_path(), unknown) / file.filename();
}

namespace {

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

std::size_t longest_database_name(const std::filesystem::path& folder) {
    // The file system's own limit, where the folder is there to ask.
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return (limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX) - journal::rollback.size();
}

void refuse_too_long(const std::filesystem::path& file) {
    const std::size_t path = file.string().size();
    const std::size_t name = file.filename().string().size();
    if (path > longest_database_path()) {
        throw DatabaseError(DatabaseError::Kind::too_long, file,
                            "its path is " + std::to_string(path) +
                                " characters long, and SQLite opens none longer than " +
                                std::to_string(longest_database_path()) + " with its journals' names");
    }
    if (const std::size_t longest = longest_database_name(file.parent_path()); name > longest) {
        throw DatabaseError(DatabaseError::Kind::too_long, file,
                            "its name is " + std::to_string(name) +
                                " characters long, and its folder takes none longer than " +
                                std::to_string(longest) + " with its journals' names");
    }
}

std::string not_a_regular_file(const std::filesystem::path& file, mode_t mode) {
    return S_ISREG(mode) ? std::string()
                         : file.string() + " is not a regular file but " + std::string(kind_of(mode));
}

std::string symbolic_link(const std::filesystem::path& file) {
    std::error_code unknown;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, unknown))) {
        return {};
    }
    return file.string() + " is a symbolic link to " + std::filesystem::read_symlink(file, unknown).string();
}

std::string link_to_nowhere(const std::filesystem::path& file) {
    struct stat status {};
    const std::string link = symbolic_link(file);
    return link.empty() || stat(file.c_str(), &status) == 0 ? std::string() : link + ", which does not exist";
}

std::string more_names_than_one(const std::filesystem::path& file, nlink_t names) {
    return names > 1 ? file.string() + " has " + std::to_string(names) + " names" : std::string();
}

DatabaseFile::DatabaseFile(const std::filesystem::path& name) {
    if (!name.has_filename()) {
        throw DatabaseError(DatabaseError::Kind::not_a_file_name, name, "this names a folder, not a file");
    }
    if (name.string().starts_with(uri_scheme)) {
        throw DatabaseError(DatabaseError::Kind::not_a_file_name, name,
                            "SQLite would read this name as a URI, which may name another file or open it "
                            "without its locks");
    }
    std::error_code unknown;
    path_ = resolved(name, unknown);
    if (unknown) {
        throw DatabaseError(DatabaseError::Kind::failed, name,
                            "its path cannot be followed: " + unknown.message(), unknown);
    }
    refuse_too_long(path_);
    refuse_unless_regular();
}

void DatabaseFile::refuse_other_names(const std::filesystem::path& name) const {
    refuse_journals_beside(name);
    for (const std::filesystem::path& part : parts()) {
        struct stat status {};
        if (stat(part.c_str(), &status) != 0) {
            continue;
        }
        // SQLite names the journals after the name that it opens, so each name would keep journals of its
        // own, and a row written under one name would be lost to the other.
        if (const std::string names = more_names_than_one(part, status.st_nlink); !names.empty()) {
            throw DatabaseError(DatabaseError::Kind::more_names_than_one, part,
                                names +
                                    " (hard links): SQLite keeps the journals of each name apart, "
                                    "so rows written under one would be lost under another");
        }
    }
}

std::vector<DatabaseFile::NameBesideLink> DatabaseFile::journals_beside(
    const std::filesystem::path& name) const {
    std::error_code unknown;
    const std::filesystem::path given = std::filesystem::absolute(name, unknown);
    const std::filesystem::path folder = std::filesystem::weakly_canonical(given.parent_path(), unknown);
    std::vector<NameBesideLink> beside_link;
    for (const std::string_view suffix : journal::all) {
        std::filesystem::path left = given.string() + std::string(suffix);
        if (folder / left.filename() != with(suffix)) {
            beside_link.push_back({suffix, std::move(left)});
        }
    }
    return beside_link;
}

void DatabaseFile::refuse_journals_beside(const std::filesystem::path& name) const {
    std::error_code unknown;
    for (const auto& [suffix, left] : journals_beside(name)) {
        if (lies_there(left)) {
            throw DatabaseError(DatabaseError::Kind::link, left,
                                left.string() + " lies beside " +
                                    std::filesystem::absolute(name, unknown).string() + ", which leads to " +
                                    path_.string() +
                                    ", but SQLite reads that file's journals beside it, and would pass "
                                    "over what this one holds");
        }
    }
}

std::filesystem::path DatabaseFile::with(std::string_view suffix) const {
    return path_.string() + std::string(suffix);
}

std::vector<std::filesystem::path> DatabaseFile::parts() const {
    std::vector<std::filesystem::path> parts;
    parts.reserve(journal::in_order_of_a_move.size());
    for (const std::string_view suffix : journal::in_order_of_a_move) {
        parts.push_back(with(suffix));
    }
    return parts;
}

void DatabaseFile::refuse_unless_regular() const {
    for (const std::filesystem::path& part : parts()) {
        const bool is_journal = part != path_;
        // SQLite opens no journal through a link, and then names no file. The database's own name has had
        // every link followed; a link to a database yet to be made is the operator's own, and the file is
        // made there.
        if (const std::string link = symbolic_link(part); is_journal && !link.empty()) {
            const std::string dangling = link_to_nowhere(part);
            throw DatabaseError(
                dangling.empty() ? DatabaseError::Kind::link : DatabaseError::Kind::link_to_nowhere, part,
                dangling.empty() ? link + ", and SQLite opens no journal through a link"
                                 : dangling + ", and holds no journal");
        }
        struct stat status {};
        if (stat(part.c_str(), &status) != 0) {
            continue;
        }
        if (const std::string other = not_a_regular_file(part, status.st_mode); !other.empty()) {
            // What lies there holds nothing of the database, so moving it aside loses nothing.
            throw DatabaseError(DatabaseError::Kind::not_a_regular_file, part,
                                other + (is_journal ? ", and holds no journal" : ", and holds no database"));
        }
    }
}

}  // namespace plenvik
