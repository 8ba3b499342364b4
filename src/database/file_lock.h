#pragma once

#include <filesystem>

namespace plenvik {

/// An exclusive lock on a file or a folder that ends with the process, however that ends. It needs no room
/// and no right to write, and it holds while the file is renamed.
class FileLock {
public:
    enum class Missing { fails, is_made };

    /// Holds nothing yet. A missing file is made empty at `try_lock` if so asked.
    explicit FileLock(std::filesystem::path file, Missing missing = Missing::fails);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    /// False if someone else holds it. Throws std::system_error if the file cannot be opened.
    bool try_lock();

    /// False again once the locked file has been deleted or replaced.
    bool held() const;

private:
    void unlock();

    std::filesystem::path file_;
    Missing missing_;
    int descriptor_ = -1;
};

}  // namespace plenvik
