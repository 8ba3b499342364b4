#pragma once

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace plenvik {

/// Whether the system's cause, an errno, says that there is no room for what was written: a full disk, a full
/// quota, or a limit on the size of a file.
inline bool means_a_full_disk(int cause) {
    return cause == ENOSPC || cause == EDQUOT || cause == EFBIG;
}

/// Thrown by everything here, and by nothing else: what befell which file, and the system's errno where it
/// gave one. Each front end puts it into its own words; what() is for a log.
class DatabaseError : public std::runtime_error {
public:
    /// What befell the file.
    enum class Kind {
        /// An operation on it failed, for the cause that cause() gives.
        failed,
        /// The name is none that SQLite opens as a file: a folder's, or one that it reads as a URI, which may
        /// name another file or open this one without its locks.
        not_a_file_name,
        /// Its path, or its name in its folder, is longer than the system opens with a journal's suffix
        /// added.
        too_long,
        /// A folder, a named pipe, a socket or a device lies in its place. SQLite would read a pipe for ever,
        /// so nothing opens one.
        not_a_regular_file,
        /// Its name is a symbolic link to nothing.
        link_to_nowhere,
        /// Its name is a symbolic link where none is followed, as SQLite follows none to a journal.
        link,
        /// It has more names than one (hard links), and SQLite keeps journals of each apart.
        more_names_than_one,
        /// There is no room on its disk.
        full_disk,
        /// It, or its folder, may not be written.
        write_protected,
        /// What it holds is damaged, so trying again later will not help.
        damaged,
        /// Another connection held its lock for longer than the patience allowed.
        busy,
        /// The file's own rules, a constraint or a trigger that someone added, turned a write down.
        refused,
    };

    DatabaseError(Kind kind, std::filesystem::path file, const std::string& what, std::error_code cause = {})
        : std::runtime_error(what), kind_(kind), file_(std::move(file)), cause_(cause) {}

    Kind kind() const { return kind_; }
    /// The file that it befell; empty where SQLite named none.
    const std::filesystem::path& file() const { return file_; }
    /// What the system said, where the fault lies in the disk or in what may be done with it; else empty.
    std::error_code cause() const { return cause_; }

    /// Whether the name is not that of a file that can be opened: no regular file, a link, or one name of
    /// several.
    bool no_file_to_open() const {
        return kind_ == Kind::not_a_regular_file || kind_ == Kind::link_to_nowhere || kind_ == Kind::link ||
               kind_ == Kind::more_names_than_one;
    }

private:
    Kind kind_;
    std::filesystem::path file_;
    std::error_code cause_;
};

/// What befell a file where an operation on it failed for the cause `error`, an errno: a full disk and a file
/// system mounted read-only are told as such.
inline DatabaseError::Kind kind_of_failure(int error) {
    using enum DatabaseError::Kind;
    return means_a_full_disk(error) ? full_disk : error == EROFS ? write_protected : failed;
}

/// The error of `what` done to `file`, for the cause `error`, an errno: a full disk or a file system mounted
/// read-only are told as such.
DatabaseError failure_of(const char* what, const std::filesystem::path& file, int error);

}  // namespace plenvik
