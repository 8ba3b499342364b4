#include "database/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database_file.h"
#include "database/errors.h"

namespace plenvik {

bool lies_there(const std::filesystem::path& file) noexcept {
    struct stat status {};
    return lstat(file.c_str(), &status) == 0;
}

bool journal_beside(const std::filesystem::path& database) noexcept {
    return std::ranges::any_of(journal::holding_rows, [&database](std::string_view suffix) {
        return lies_there(database.string() + std::string(suffix));
    });
}

Descriptor open_to_read(const std::filesystem::path& file) {
    Descriptor reading = Descriptor::open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (fstat(reading.get(), &status) != 0) {
        fail_on("stat", file);
    }
    if (!S_ISREG(status.st_mode)) {
        throw DatabaseNotAFile(file, not_a_regular_file(file, status.st_mode));
    }
    return reading;
}

namespace {

/// Reads what is left of the file from where the descriptor stands, handing each block on.
template <typename Take>
void read_on(const Descriptor& source, const std::filesystem::path& file, Take take) {
    std::array<char, 65536> block{};
    for (ssize_t got = 0; (got = read(source.get(), block.data(), block.size())) != 0;) {
        if (got < 0) {
            fail_on("read", file);
        }
        take(block.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string read_whole(const std::filesystem::path& file) {
    const Descriptor reading = open_to_read(file);
    std::string bytes;
    read_on(reading, file, [&bytes](const char* block, std::size_t size) { bytes.append(block, size); });
    return bytes;
}

void copy_whole(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::filesystem::path& draft) {
    const Descriptor source = open_to_read(from);
    struct stat status {};
    if (fstat(source.get(), &status) != 0) {
        fail_on("stat", from);
    }
    const auto copy_into = [&](const Descriptor& target) {
        if (lseek(source.get(), 0, SEEK_SET) != 0) {
            fail_on("seek", from);
        }
        read_on(source, from,
                [&](const char* block, std::size_t size) { write_all(target, block, size, to); });
    };
    if (!write_whole_file(to, status.st_mode & 0777, draft, copy_into)) {
        errno = EEXIST;
        fail_on("link", to);
    }
}

}  // namespace plenvik
