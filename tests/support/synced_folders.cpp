// Stands in for the C library's fsync, fdatasync, unlink, link, linkat and open in this program, SQLite's
// calls included. It notes each folder that the first two sync, and forgets a folder again once a file in it
// is removed, since that removal is on the disk only once the folder is synced after it; it records each sync
// and each link in order; and it makes no file without a name while told so. It leaves out <unistd.h> and
// <fcntl.h>, whose declarations name the parameters otherwise.

#include "support/synced_folders.h"

#include <cerrno>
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
std::vector<std::string> calls;
bool no_unnamed_files = false;  ///< Under the guard: <atomic> would bring in <unistd.h>.

constexpr int made = 0100;                    ///< O_CREAT, which <fcntl.h> would bring.
constexpr int unnamed = 020000000 | 0200000;  ///< O_TMPFILE.

using Sync = int (*)(int);

/// The C library's own.
template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

bool makes_no_unnamed_files() {
    const std::scoped_lock lock(guard);
    return no_unnamed_files;
}

std::string named(const struct stat& file) {
    return "sync " + std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
}

void note(int descriptor) {
    struct stat file {};
    if (fstat(descriptor, &file) == 0) {
        const std::scoped_lock lock(guard);
        if (S_ISDIR(file.st_mode)) {
            synced.emplace(file.st_dev, file.st_ino);
        }
        calls.push_back(named(file));
    }
}

void note_link(const char* name) {
    const std::scoped_lock lock(guard);
    calls.push_back("link " + std::filesystem::absolute(name).string());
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
    calls.clear();
}

bool was_synced(const std::filesystem::path& folder) {
    struct stat file {};
    const std::scoped_lock lock(guard);
    return stat(folder.c_str(), &file) == 0 && synced.contains({file.st_dev, file.st_ino});
}

std::vector<std::string> recorded_calls() {
    const std::scoped_lock lock(guard);
    return calls;
}

std::string synced_as(const std::filesystem::path& file) {
    struct stat status {};
    return stat(file.c_str(), &status) == 0 ? named(status) : "nothing at " + file.string();
}

NoUnnamedFiles::NoUnnamedFiles() {
    const std::scoped_lock lock(guard);
    no_unnamed_files = true;
}

NoUnnamedFiles::~NoUnnamedFiles() {
    const std::scoped_lock lock(guard);
    no_unnamed_files = false;
}

}  // namespace plenvik

extern "C" int fsync(int descriptor) {
    static const auto library = plenvik::next<plenvik::Sync>("fsync");
    const int result = library(descriptor);
    plenvik::note(descriptor);
    return result;
}

extern "C" int unlink(const char* name) {
    static const auto library = plenvik::next<int (*)(const char*)>("unlink");
    const int result = library(name);
    if (result == 0) {
        plenvik::forget(name);
    }
    return result;
}

extern "C" int fdatasync(int descriptor) {
    static const auto library = plenvik::next<plenvik::Sync>("fdatasync");
    const int result = library(descriptor);
    plenvik::note(descriptor);
    return result;
}

extern "C" int link(const char* from, const char* to) {
    static const auto library = plenvik::next<int (*)(const char*, const char*)>("link");
    const int result = library(from, to);
    if (result == 0) {
        plenvik::note_link(to);
    }
    return result;
}

extern "C" int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
    static const auto library = plenvik::next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = library(from_folder, from, to_folder, to, flags);
    if (result == 0) {
        plenvik::note_link(to);
    }
    return result;
}

// Declared with its mode as a third parameter, which Linux passes as it passes the variadic one; the mode is
// passed on only where a file may be made, as the C library's own reads it only then.
extern "C" int open(const char* name, int flags, mode_t given) {
    static const auto library = plenvik::next<int (*)(const char*, int, ...)>("open");
    const bool has_mode = (flags & plenvik::made) != 0 || (flags & plenvik::unnamed) == plenvik::unnamed;
    const mode_t mode = has_mode ? given : 0;
    if ((flags & plenvik::unnamed) == plenvik::unnamed && plenvik::makes_no_unnamed_files()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return library(name, flags, mode);
}
