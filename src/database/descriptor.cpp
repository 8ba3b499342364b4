#include "database/descriptor.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace plenvik {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

Descriptor Descriptor::open(const std::filesystem::path& file, int flags, mode_t mode) {
    Descriptor opened(::open(file.c_str(), flags | O_CLOEXEC, mode));
    if (!opened) {
        throw std::filesystem::filesystem_error("open", file,
                                                std::error_code(errno, std::generic_category()));
    }
    return opened;
}

void Descriptor::close() {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
}

bool sync_folder(const std::filesystem::path& folder) {
    const Descriptor opened(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened && fsync(opened.get()) == 0;
}

}  // namespace plenvik
