#include "database/file_lock.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plenvik {

FileLock::FileLock(std::filesystem::path file, Missing missing) : file_(std::move(file)), missing_(missing) {}

FileLock::~FileLock() {
    unlock();
}

bool FileLock::try_lock() {
    unlock();
    const int making = missing_ == Missing::is_made ? O_CREAT : 0;
    // Without waiting, so that a named pipe in its place cannot hold anyone up.
    descriptor_ = open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | making, 0644);
    if (descriptor_ < 0) {
        throw std::system_error(errno, std::generic_category());
    }
    // Any other failure means a file system without locks. Going on unguarded there beats never starting.
    if (flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        unlock();
    }
    return descriptor_ >= 0;
}

bool FileLock::held() const {
    struct stat locked {};
    struct stat named {};
    return descriptor_ >= 0 && fstat(descriptor_, &locked) == 0 && stat(file_.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void FileLock::unlock() {
    if (descriptor_ >= 0) {
        close(std::exchange(descriptor_, -1));
    }
}

}  // namespace plenvik
