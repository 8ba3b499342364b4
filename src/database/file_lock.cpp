#include "database/file_lock.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/files.h"

namespace plenvik {

FileLock::FileLock(std::filesystem::path file, Missing missing) : file_(std::move(file)), missing_(missing) {}

FileLock::~FileLock() {
    unlock();
}

bool FileLock::try_lock() {
    unlock();
    // Without waiting, so that a named pipe in its place cannot hold anyone up.
    constexpr int reading = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // Made only where nothing lies, so that a file that someone else made a moment ago is never taken for one
    // made here.
    descriptor_ =
        Descriptor(missing_ == Missing::is_made ? open(file_.c_str(), reading | O_CREAT | O_EXCL, 0644) : -1);
    made_file_ = static_cast<bool>(descriptor_);
    if (!made_file_ && (missing_ == Missing::fails || errno == EEXIST)) {
        descriptor_ = Descriptor(open(file_.c_str(), reading));
    }
    if (!descriptor_) {
        fail_on("open", file_);
    }
    unguarded_.clear();
    if (flock(descriptor_.get(), LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || !lock_a_byte())) {
        unlock();
    }
    return static_cast<bool>(descriptor_);
}

/// Where `flock` fails on a descriptor open only for reading, as where it is emulated by a POSIX lock on the
/// whole file. Such a lock would also stop SQLite's own locks on the file, and would end as any descriptor of
/// the file closes, so the lock is one of the open file's own on a byte that SQLite never locks. False if
/// someone else holds it; where it cannot be had, going on unguarded beats never starting.
bool FileLock::lock_a_byte() {
    constexpr off_t beyond_sqlite_s_locks = 0x7fff'ffff;
    const int flock_error = errno;
    writer_ = Descriptor(open(file_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!writer_) {
        unguarded_ = std::error_code(flock_error, std::generic_category());
        return true;
    }
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = beyond_sqlite_s_locks;
    byte.l_len = 1;
    if (fcntl(writer_.get(), F_OFD_SETLK, &byte) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EAGAIN || error == EACCES) {
        return false;
    }
    unguarded_ = std::error_code(error, std::generic_category());
    return true;
}

bool FileLock::held() const {
    struct stat locked {};
    struct stat named {};
    return descriptor_ && fstat(descriptor_.get(), &locked) == 0 && stat(file_.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void FileLock::unlock() {
    descriptor_.close();
    writer_.close();
}

}  // namespace plenvik
