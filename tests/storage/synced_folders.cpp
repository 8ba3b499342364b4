// Stands in for the C library's fsync and fdatasync in this program, SQLite's calls included, and notes each
// folder that they sync before passing the call on to the C library. It leaves out <unistd.h>, whose
// declarations name the parameters otherwise.

#include "storage/synced_folders.h"

#include <mutex>
#include <set>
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

extern "C" int fdatasync(int descriptor) {
    static const plenvik::Sync library = plenvik::next("fdatasync");
    plenvik::note(descriptor);
    return library(descriptor);
}
