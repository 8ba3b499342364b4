#pragma once

#include <filesystem>
#include <system_error>

#include "database/descriptor.h"

namespace plenvik {

/// An exclusive lock on a file or a folder that ends with the process, however that ends. It needs no room,
/// and it holds while the file is renamed. It needs no right to write but where `flock` is emulated by POSIX
/// locks, as on NFS: there a file's lock is one byte's, beyond those that SQLite locks, taken for writing.
class FileLock {
public:
    enum class Missing { fails, is_made };

    /// Holds nothing yet. A missing file is made empty at `try_lock` if so asked.
    explicit FileLock(std::filesystem::path file, Missing missing = Missing::fails);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    /// False if someone else holds it. Throws DatabaseError, naming the file, if it
    /// cannot be opened.
    bool try_lock();

    /// False again once the locked file has been deleted or replaced.
    bool held() const;

    /// Whether the last `try_lock` made the file, and not someone else before it.
    bool made_file() const { return made_file_; }

    /// Why the last `try_lock` could take no lock, where the file system has none that could hold; else
    /// empty. The file was opened all the same, and nothing keeps a second user out.
    std::error_code unguarded() const { return unguarded_; }

private:
    void unlock();
    bool lock_a_byte();

    std::filesystem::path file_;
    Missing missing_;
    Descriptor descriptor_;
    Descriptor writer_;  ///< Holds the byte's lock, where one is taken.
    std::error_code unguarded_;
    bool made_file_ = false;
};

}  // namespace plenvik
