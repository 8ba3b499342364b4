#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <utility>

#include <sys/types.h>

namespace plenvik {

/// A file descriptor that closes itself, or none (-1).
class Descriptor {
public:
    Descriptor() = default;
    /// Takes over an open descriptor, or none if it is negative.
    explicit Descriptor(int descriptor) : descriptor_(descriptor < 0 ? -1 : descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    /// Opens with O_CLOEXEC added. Throws std::filesystem::filesystem_error, with the system's cause.
    static Descriptor open(const std::filesystem::path& file, int flags, mode_t mode = 0);

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

    void close();

private:
    int descriptor_ = -1;
};

/// A file made, renamed, linked or removed in the folder is on the disk only once the folder is. Some file
/// systems cannot sync a folder, and keep such changes in order without it; elsewhere, a folder that cannot
/// be synced throws std::filesystem::filesystem_error.
void sync_folder(const std::filesystem::path& folder);

/// Throws std::filesystem::filesystem_error for `what` done to `file`, with the cause that errno gives now.
[[noreturn]] void fail_on(const char* what, const std::filesystem::path& file);

/// Writes all of `count` bytes. Throws std::filesystem::filesystem_error naming `file`.
void write_all(const Descriptor& target, const char* bytes, std::size_t count,
               const std::filesystem::path& file);

/// Makes `file` with what `fill` writes into the descriptor that it is given, so that it has its name only
/// once it is whole and synced: a kill or a full disk leaves none of it under that name, and a file that has
/// the name already is never replaced. The file is first made without a name; where the file system makes
/// none, or one cannot be linked into place (without /proc, where only the superuser may link one by its
/// descriptor), it is drafted under `draft`, which is gone again when this returns. `fill` may so be called
/// twice, each time for a file of its own. False where another file had the name already; throws
/// std::filesystem::filesystem_error.
bool write_whole_file(const std::filesystem::path& file, mode_t mode, const std::filesystem::path& draft,
                      const std::function<void(const Descriptor&)>& fill);

}  // namespace plenvik
