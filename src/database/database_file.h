#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/types.h>

namespace plenvik {

/// What SQLite adds to a database's name to name each of its journals.
namespace journal {
/// The write-ahead log: writes that are not yet in the file.
inline constexpr std::string_view wal = "-wal";
/// The write-ahead log's index, which the first to open the database makes anew from the log.
inline constexpr std::string_view index = "-shm";
/// The rollback journal: what an edit that was cut off replaced.
inline constexpr std::string_view rollback = "-journal";

inline constexpr std::array<std::string_view, 3> all{wal, index, rollback};
/// Those that hold what is not yet, or no longer, in the file. The index holds nothing of its own.
inline constexpr std::array<std::string_view, 2> holding_rows{wal, rollback};
/// The suffix of each part, the database's own (none) among them, in the order in which they move: the
/// journals first, since SQLite deletes one that it finds without its database.
inline constexpr std::array<std::string_view, 4> in_order_of_a_move{rollback, wal, index, ""};
}  // namespace journal

/// Where SQLite's header, at the start of a database, keeps what is read of it here.
namespace header {
inline constexpr std::size_t size = 100;
/// Two bytes, big-endian; 1 stands for the largest page, of 65536 bytes.
inline constexpr std::size_t page_size_at = 16;
/// 1 for a rollback journal, 2 for write-ahead logging; the read version follows.
inline constexpr std::size_t write_version_at = 18;
}  // namespace header

/// The name as SQLite resolves it: relative to the working folder, through each link in turn, up to SQLite's
/// own limit of links, and through the links among the folders above. Sets `unknown` where it cannot.
std::filesystem::path resolved(const std::filesystem::path& name, std::error_code& unknown);

/// The longest path of a database that SQLite opens on this system, with room for the name of each journal.
std::size_t longest_database_path();

/// The longest name that a database may have in `folder`, with room for the suffix of each journal.
std::size_t longest_database_name(const std::filesystem::path& folder);

/// Throws DatabaseError of Kind::too_long, naming `file`, where its path, or its name in its folder, is too
/// long for the database or a journal of it to be opened.
void refuse_too_long(const std::filesystem::path& file);

/// "FILE is not a regular file but a named pipe", for what lies at `file` with this mode; empty for a
/// regular file.
std::string not_a_regular_file(const std::filesystem::path& file, mode_t mode);

/// "FILE is a symbolic link to TARGET, which does not exist", where `file` is such a link; else empty.
std::string link_to_nowhere(const std::filesystem::path& file);

/// "FILE is a symbolic link to TARGET", where `file` is a link; else empty.
std::string symbolic_link(const std::filesystem::path& file);

/// "FILE has N names", where a file has more than one; else empty.
std::string more_names_than_one(const std::filesystem::path& file, nlink_t names);

/// A database's file by the one name that SQLite opens it by: absolute, with every link followed, as SQLite
/// follows them. Its journals are named from that name, so that whatever name the database was given, what is
/// locked, checked, looked into and opened is the same file, and its journals those that SQLite keeps.
class DatabaseFile {
public:
    /// Refuses a name that SQLite reads as a URI, or one too long (refuse_too_long), and throws DatabaseError
    /// where the name cannot be resolved, and DatabaseError of each kind of refuse_unless_regular.
    explicit DatabaseFile(const std::filesystem::path& name);

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path folder() const { return path_.parent_path(); }

    /// The file's name with a journal's suffix added: where SQLite keeps that journal.
    std::filesystem::path with(std::string_view suffix) const;

    /// Each journal, then the file, whether they are there or not: in the order of
    /// journal::in_order_of_a_move.
    std::vector<std::filesystem::path> parts() const;

    /// Throws DatabaseError if the file or a journal of it is there but is no regular file, or if a
    /// journal's name is a link, which SQLite does not open. Blocks on none.
    void refuse_unless_regular() const;

    /// Throws DatabaseError where SQLite would keep journals apart from those of this name: where the file
    /// or a journal has a second name (a hard link), and where `name`, the name given, is a link beside which
    /// journals lie that SQLite would not read.
    void refuse_other_names(const std::filesystem::path& name) const;

    /// A name beside a link to the database, and the journal's suffix that it ends with.
    struct NameBesideLink {
        std::string_view suffix;
        std::filesystem::path path;
    };

    /// Where `name`, the name given, is a link that leads elsewhere: the names beside the link that a service
    /// on it would have given its journals, which SQLite does not read. Empty where the name is the file's.
    std::vector<NameBesideLink> journals_beside(const std::filesystem::path& name) const;

private:
    /// Where the name is a link, the journals that a service on it left beside the link.
    void refuse_journals_beside(const std::filesystem::path& name) const;

    std::filesystem::path path_;
};

}  // namespace plenvik
