#pragma once

#include <filesystem>

namespace plenvik {

/// An exclusive lock that ends with the process, however that ends. It lies on the folder itself,
/// so it needs no room and no right to write, and it holds while files in the folder are renamed.
class FolderLock {
public:
    /// Holds nothing yet.
    explicit FolderLock(std::filesystem::path folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    /// False if someone else holds it. Throws std::system_error if the folder cannot be opened.
    bool try_lock();

    /// False again once the locked folder has been deleted or replaced.
    bool held() const;

private:
    void unlock();

    std::filesystem::path folder_;
    int descriptor_ = -1;
};

}  // namespace plenvik
