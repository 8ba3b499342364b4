// Putting a database aside under a name of its own, moved or copied.
#include <array>
#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database.h"
#include "database/descriptor.h"

namespace plenvik {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error(what, file, std::error_code(errno, std::generic_category()));
}

void write_all(const Descriptor& target, const char* bytes, std::size_t count,
               const std::filesystem::path& to) {
    while (count > 0) {
        const ssize_t written = write(target.get(), bytes, count);
        if (written < 0) {
            fail("write", to);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

/// Not std::filesystem::copy_file, which reports a copy that a full disk cut short as an input/output
/// error. Returns once the copy would survive a crash.
void copy_synced(const std::filesystem::path& from, const std::filesystem::path& to) {
    const Descriptor source = Descriptor::open(from, O_RDONLY);
    struct stat status {};
    if (fstat(source.get(), &status) != 0) {
        fail("stat", from);
    }
    const Descriptor target = Descriptor::open(to, O_WRONLY | O_CREAT | O_EXCL, status.st_mode & 0777);
    std::array<char, 65536> block{};
    for (;;) {
        const ssize_t got = read(source.get(), block.data(), block.size());
        if (got < 0) {
            fail("read", from);
        }
        if (got == 0) {
            break;
        }
        write_all(target, block.data(), static_cast<std::size_t>(got), to);
    }
    if (fsync(target.get()) != 0) {
        fail("fsync", to);
    }
}

}  // namespace

std::filesystem::path name_aside(const std::filesystem::path& file) {
    std::string aside;
    for (int number = 1; aside.empty() || std::filesystem::exists(aside); ++number) {
        aside = file.string() + ".damaged-" + std::to_string(number);
    }
    return aside;
}

std::filesystem::path move_aside(const std::filesystem::path& file) {
    const DatabaseFile database(file);
    const std::string aside = name_aside(database.path());
    // The journals go first: SQLite deletes one that it finds without its database.
    for (const std::string_view suffix :
         {journal::rollback, journal::wal, journal::index, std::string_view()}) {
        if (const std::filesystem::path part = database.with(suffix); std::filesystem::exists(part)) {
            std::filesystem::rename(part, aside + std::string(suffix));
        }
    }
    sync_folder(database.folder());
    return aside;
}

std::filesystem::path copy_aside(const std::filesystem::path& file) {
    std::filesystem::path copy = name_aside(file);
    try {
        copy_synced(file, copy);
        sync_folder(file.parent_path());
    } catch (const std::filesystem::filesystem_error&) {
        std::error_code ignored;  // A part of a copy would take the next copy's name.
        std::filesystem::remove(copy, ignored);
        throw;
    }
    return copy;
}

}  // namespace plenvik
