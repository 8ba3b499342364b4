/*
 * Keeps each descriptor with one owner: a hand-over leaves -1 behind, which close() skips, so none
 * is closed twice.
 */
#include "database/descriptor.h"

#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "database/files.h"

namespace plenvik {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        // What this held must go first, or overwriting the number would leak it.
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

Descriptor Descriptor::open(const std::filesystem::path& file, int flags, mode_t mode) {
    Descriptor opened(::open(file.c_str(), flags | O_CLOEXEC, mode));
    if (!opened) {
        fail_on("open", file);
    }
    return opened;
}

void Descriptor::close() {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
}

}  // namespace plenvik
