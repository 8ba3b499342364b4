#pragma once

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace plenvik {

/// A real disk of its own, a small tmpfs over a folder, that a test can fill: a write then fails with
/// ENOSPC, as on a disk that is full, and not with the EFBIG of a file size limit. The mount is seen by
/// this process and those that it starts from now on, and by no other.
class SmallDisk {
public:
    /// Throws std::system_error where the process may not mount.
    explicit SmallDisk(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
            const int error = errno;
            throw std::system_error(error, std::generic_category(),
                                    "a small disk at " + folder_.string() +
                                        " needs a mount namespace, which cannot be made here (in a chroot, "
                                        "say, or without the right to mount)");
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() { umount2(folder_.c_str(), MNT_DETACH); }

    /// Leaves no more than `room` bytes free, in whole pages.
    void fill(off_t room = 0) const {
        const int descriptor = open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const std::vector<char> block(65536);
        while (write(descriptor, block.data(), block.size()) > 0) {
        }
        const off_t size = lseek(descriptor, 0, SEEK_END);
        if (ftruncate(descriptor, size > room ? size - room : 0) != 0) {
            const int error = errno;
            throw std::system_error(error, std::generic_category(), "ftruncate");
        }
        close(descriptor);
    }

    void make_room() const { std::filesystem::remove(filler()); }

    /// The disk, or a file or folder on it, may be read but not written while this lives, even by the
    /// superuser: a bind of it onto itself, made read-only.
    class ReadOnly {
    public:
        explicit ReadOnly(std::filesystem::path part) : part_(std::move(part)) {
            if (mount(part_.c_str(), part_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, part_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                const int error = errno;
                throw std::system_error(error, std::generic_category(), "read-only bind " + part_.string());
            }
        }
        ReadOnly(const ReadOnly&) = delete;
        ReadOnly& operator=(const ReadOnly&) = delete;
        ~ReadOnly() { umount2(part_.c_str(), MNT_DETACH); }

    private:
        std::filesystem::path part_;
    };

private:
    std::filesystem::path filler() const { return folder_ / "filler"; }

    std::filesystem::path folder_;
};

/// Makes a small disk over the folder in `disk`, and returns why none can be made here, for the test to skip
/// with; empty once it is made.
inline std::string make_small_disk(std::optional<SmallDisk>& disk, const std::filesystem::path& folder) {
    try {
        disk.emplace(folder);
        return {};
    } catch (const std::system_error& error) {
        return error.what();
    }
}

}  // namespace plenvik
