#pragma once

#include <filesystem>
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

    /// Opens with O_CLOEXEC added. Throws DatabaseError, with the system's cause.
    static Descriptor open(const std::filesystem::path& file, int flags, mode_t mode = 0);

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

    void close();

private:
    int descriptor_ = -1;
};

}  // namespace plenvik
