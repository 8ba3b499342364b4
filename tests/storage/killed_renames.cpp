// Stands in for the C library's rename and renameat2 in this program, so that a test can end a process
// between any two of its renames, as a kill or a power cut may. The parameters have the names that the C
// library's declarations give them.

#include "storage/killed_renames.h"

#include <atomic>
#include <cstdlib>

#include <dlfcn.h>

namespace plenvik {
namespace {

/// The renames left before the end; negative for none.
std::atomic<int> renames_left{-1};

void end_if_due() {
    if (renames_left.load() >= 0 && renames_left.fetch_sub(1) == 0) {
        std::_Exit(0);
    }
}

}  // namespace

void end_before_rename(int count) {
    renames_left = count;
}

}  // namespace plenvik

// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" int rename(const char* __old, const char* __new) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto library = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    plenvik::end_if_due();
    return library(__old, __new);
}

extern "C" int renameat2(int __oldfd, const char* __old, int __newfd, const char* __new,
                         unsigned int __flags) noexcept {
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto library = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat2"));
    plenvik::end_if_due();
    return library(__oldfd, __old, __newfd, __new, __flags);
}
// NOLINTEND(bugprone-reserved-identifier)
