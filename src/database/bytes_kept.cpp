/*
 * Reads a file's bytes into memory at construction, and the destructor compares them with what the
 * file holds by then, writing only if they differ. Both factories read through start_of, and where
 * it yields nothing the destructor has nothing to do. Failures on either path are swallowed, so no
 * caller learns of them.
 */
#include "database/bytes_kept.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database_file.h"
#include "database/descriptor.h"
#include "database/files.h"

namespace plenvik {
namespace {

/// Up to `most` bytes from the file's start; none if it cannot be read.
std::optional<std::string> start_of(const std::filesystem::path& file, std::size_t most) {
    Descriptor reading;
    try {
        reading = open_to_read(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(reading.get(), &status) != 0) {
        return std::nullopt;
    }
    std::string bytes(std::min(most, static_cast<std::size_t>(status.st_size)), '\0');
    // A short read counts as a failure, so a partial copy is never written back later. An empty
    // file gives an empty string, not nullopt.
    if (pread(reading.get(), bytes.data(), bytes.size(), 0) != std::ssize(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

BytesKept BytesKept::whole(const std::filesystem::path& file) {
    return {file, start_of(file, static_cast<std::size_t>(-1)), true};
}

BytesKept BytesKept::first_page_in_rollback_mode(const std::filesystem::path& file) {
    const std::optional<std::string> start = start_of(file, header::size);
    if (!start || start->size() < header::size || (*start)[header::write_version_at] != 1) {
        return {file, std::nullopt, false};
    }
    const auto byte = [&start](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>((*start)[at]));
    };
    // Bytes 0x10 0x00 give 4096; 0x00 0x01 give 1, which is read as 65536.
    const std::size_t stored = byte(header::page_size_at) << 8 | byte(header::page_size_at + 1);
    return {file, start_of(file, stored == 1 ? 65536 : stored), false};  // SQLite writes the largest as 1.
}

BytesKept::~BytesKept() {
    if (!bytes_) {
        return;
    }
    // Reads the same range as was kept, so growth past a first page is no difference.
    const std::optional<std::string> now =
        start_of(file_, whole_ ? static_cast<std::size_t>(-1) : bytes_->size());
    if (!now || *now == *bytes_) {
        return;
    }
    // In place, which needs no room on the disk but where the file has grown.
    const std::string& kept = *bytes_;
    // Without O_CREAT, a file removed meanwhile is not made again.
    const Descriptor writing(open(file_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (writing && pwrite(writing.get(), kept.data(), kept.size(), 0) == std::ssize(kept) &&
        (!whole_ || ftruncate(writing.get(), static_cast<off_t>(kept.size())) == 0)) {
        fsync(writing.get());
    }
}

}  // namespace plenvik
