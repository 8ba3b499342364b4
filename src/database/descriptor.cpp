#include "database/descriptor.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace plenvik {
namespace {

void sync(const Descriptor& target, const std::filesystem::path& file) {
    if (fsync(target.get()) != 0) {
        fail_on("fsync", file);
    }
}

/// Through /proc, else by its descriptor. A link, unlike a rename, never takes the place of a file that has
/// the name already.
bool link_unnamed(const Descriptor& unnamed, const std::filesystem::path& file) {
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           (errno == ENOENT && linkat(unnamed.get(), "", AT_FDCWD, file.c_str(), AT_EMPTY_PATH) == 0);
}

bool write_drafted(const std::filesystem::path& file, mode_t mode, const std::filesystem::path& draft,
                   const std::function<void(const Descriptor&)>& fill) {
    // A draft is this writer's own name: what lies under it is left of one that was cut off, and is no file
    // to write through, such as a link.
    unlink(draft.c_str());
    const Descriptor drafted = Descriptor::open(draft, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    try {
        fill(drafted);
        sync(drafted, draft);
        const bool linked = link(draft.c_str(), file.c_str()) == 0;
        if (!linked && errno != EEXIST) {
            fail_on("link", file);
        }
        unlink(draft.c_str());
        return linked;
    } catch (...) {
        unlink(draft.c_str());  // Whatever cut the draft off: it may hold a secret.
        throw;
    }
}

}  // namespace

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
        fail_on("open", file);
    }
    return opened;
}

void Descriptor::close() {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
}

void write_all(const Descriptor& target, const char* bytes, std::size_t count,
               const std::filesystem::path& file) {
    while (count > 0) {
        const ssize_t written = write(target.get(), bytes, count);
        if (written < 0) {
            fail_on("write", file);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

bool write_whole_file(const std::filesystem::path& file, mode_t mode, const std::filesystem::path& draft,
                      const std::function<void(const Descriptor&)>& fill) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (const Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)); unnamed) {
        fill(unnamed);
        sync(unnamed, file);
        if (link_unnamed(unnamed, file)) {
            return true;
        }
        if (errno == EEXIST) {
            return false;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR) {
        fail_on("open", file);
    }
    return write_drafted(file, mode, draft, fill);
}

void fail_on(const char* what, const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error(what, file, std::error_code(errno, std::generic_category()));
}

void sync_folder(const std::filesystem::path& folder) {
    const std::filesystem::path named = folder.empty() ? "." : folder;
    const Descriptor opened = Descriptor::open(named, O_RDONLY | O_DIRECTORY);
    if (fsync(opened.get()) != 0 && errno != EINVAL) {  // EINVAL: this file system syncs no folder.
        fail_on("fsync", named);
    }
}

}  // namespace plenvik
