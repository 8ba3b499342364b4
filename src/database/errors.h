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

/// Thrown by everything here. The file is locked, not permitted, on a full disk, and so on.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& what, std::error_code cause = {})
        : std::runtime_error(what), cause_(cause) {}

    /// What the system said, where the fault lies in the disk or in what may be done with it; else empty.
    std::error_code cause() const { return cause_; }

private:
    std::error_code cause_;
};

/// The fault lies in what the file holds, so trying again later will not help.
class DatabaseDamaged : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

/// Another connection held its lock for longer than the patience allowed.
class DatabaseBusy : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

/// The file's own rules, a constraint or a trigger that someone added, turned a write down.
class DatabaseRefused : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

/// The file in the place of a database, or of a journal of it, is no regular file: a folder, a named pipe, a
/// device, or for a journal a link to nowhere. SQLite would read a pipe for ever, so nothing opens one.
/// what() names it.
class DatabaseNotAFile : public DatabaseError {
public:
    DatabaseNotAFile(std::filesystem::path file, const std::string& what)
        : DatabaseError(what), file_(std::move(file)) {}

    /// The database or the journal that is no regular file.
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace plenvik
