/*
 * Locks a folder by an advisory flock on the folder itself; a non-negative descriptor_ stands for
 * the lock.
 */
#include "desktop/storage/folder_lock.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plenvik {

FolderLock::FolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {}

FolderLock::~FolderLock() {
    unlock();
}

bool FolderLock::try_lock() {
    // A flock belongs to its open description: one still held here would make the new attempt fail
    // with EWOULDBLOCK.
    unlock();
    descriptor_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
        throw std::system_error(errno, std::generic_category());
    }
    // Any other failure means a file system without locks. Saving unguarded there beats never saving.
    if (flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        unlock();
    }
    return descriptor_ >= 0;
}

// False once the folder is moved, deleted or replaced: the descriptor keeps the old inode, which
// the path no longer names.
bool FolderLock::held() const {
    struct stat locked {};
    struct stat named {};
    return descriptor_ >= 0 && fstat(descriptor_, &locked) == 0 && stat(folder_.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void FolderLock::unlock() {
    if (descriptor_ >= 0) {
        // Closing releases the flock; the -1 makes a repeated unlock harmless.
        close(std::exchange(descriptor_, -1));
    }
}

}  // namespace plenvik
