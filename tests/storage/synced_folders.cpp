// Stands in for the C library's fsync, fdatasync and unlink in this program, SQLite's calls included. It
// notes each folder that the first two sync, and forgets a folder again once a file in it is removed, since
// that removal is on the disk only once the folder is synced after it. It leaves out <unistd.h>, whose
// declarations name the parameters otherwise.

#include "storage/synced_folders.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <sys/stat.h>

namespace plenvik {
namespace {

using FileId = std::pair<dev_t, ino_t>;

std::mutex guard;
std::set<FileId> synced;

using Sync = int (*)(int);

/// The C library's own.
Sync next(const char* name) {
    return reinterpret_cast<Sync>(dlsym(RTLD_NEXT, name));
}

void note(int descriptor) {
    struct stat file {};
    if (fstat(descriptor, &file) == 0 && S_ISDIR(file.st_mode)) {
        const std::scoped_lock lock(guard);
        synced.emplace(file.st_dev, file.st_ino);
    }
}

void forget(const char* removed) {
    struct stat file {};
    const std::string folder = std::filesystem::absolute(removed).parent_path();
    if (stat(folder.c_str(), &file) == 0) {
        const std::scoped_lock lock(guard);
        synced.erase({file.st_dev, file.st_ino});
    }
}

}  // namespace

void forget_synced_folders() {
    const std::scoped_lock lock(guard);
    synced.clear();
}

bool was_synced(const std::filesystem::path& folder) {
    struct stat file {};
    const std::scoped_lock lock(guard);
    return stat(folder.c_str(), &file) == 0 && synced.contains({file.st_dev, file.st_ino});
}

}  // namespace plenvik

extern "C" int fsync(int descriptor) {
    static const plenvik::Sync library = plenvik::next("fsync");
    plenvik::note(descriptor);
    return library(descriptor);
}

extern "C" int unlink(const char* name) {
    using Unlink = int (*)(const char*);
    static const auto library = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    const int result = library(name);
    if (result == 0) {
        plenvik::forget(name);
    }
    return result;
}

extern "C" int fdatasync(int descriptor) {
    static const plenvik::Sync library = plenvik::next("fdatasync");
    plenvik::note(descriptor);
    return library(descriptor);
}
