/*
 * Makes, copies and reads files so that new content gets its final name only when it is finished,
 * and reports failures as DatabaseError built from errno. Content goes into a file without a name,
 * or else into a draft, is synced, and is then hard-linked into place, which fails where the name
 * is taken. A copy takes the same path, with a callback that streams its source in blocks. The new
 * name itself is on the disk only after sync_folder, which is left to the caller.
 */
#include "database/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database_file.h"
#include "database/errors.h"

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
    // Descriptor 5 gives /proc/self/fd/5, itself a symbolic link, so AT_SYMLINK_FOLLOW is needed
    // to link the file behind it. On failure errno is that of the last linkat tried, and
    // write_whole_file reads it.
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
        // The draft's name goes whether or not the link was made; where it was, the content lives
        // on under the other name.
        unlink(draft.c_str());
        return linked;
    } catch (...) {
        unlink(draft.c_str());  // Whatever cut the draft off: it may hold a secret.
        throw;
    }
}

/// Reads what is left of the file from where the descriptor stands, handing each block on.
template <typename Take>
void read_on(const Descriptor& source, const std::filesystem::path& file, Take take) {
    std::array<char, 65536> block{};
    // Only 0 ends the loop, as the end of the file; a block shorter than the buffer is handed on
    // at its own size and reading goes on.
    for (ssize_t got = 0; (got = read(source.get(), block.data(), block.size())) != 0;) {
        if (got < 0) {
            fail_on("read", file);
        }
        take(block.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

DatabaseError failure_of(const char* what, const std::filesystem::path& file, int error) {
    using enum DatabaseError::Kind;
    const std::error_code cause(error, std::generic_category());
    const DatabaseError::Kind kind = means_a_full_disk(error) ? full_disk
                                     : error == EROFS         ? write_protected
                                                              : failed;
    return {kind, file, "cannot " + std::string(what) + ' ' + file.string() + ": " + cause.message(), cause};
}

void fail_on(const char* what, const std::filesystem::path& file) {
    throw failure_of(what, file, errno);
}

void sync_folder(const std::filesystem::path& folder) {
    // The parent path of a bare name such as "a.db" is empty, which open would reject, so it
    // stands for the current folder.
    const std::filesystem::path named = folder.empty() ? "." : folder;
    const Descriptor opened = Descriptor::open(named, O_RDONLY | O_DIRECTORY);
    if (fsync(opened.get()) != 0 && errno != EINVAL) {  // EINVAL: this file system syncs no folder.
        fail_on("fsync", named);
    }
}

void write_all(const Descriptor& target, const char* bytes, std::size_t count,
               const std::filesystem::path& file) {
    // One write may take less than it was given: of 100 bytes it may take 60, and the next round
    // then starts at byte 60 with 40 left.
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
    } else if (!makes_no_unnamed_file(errno)) {
        fail_on("open", file);
    }
    // Reached where no unnamed file can be made, or where one was filled but could not be linked
    // for a cause other than a taken name; `fill` then runs a second time.
    return write_drafted(file, mode, draft, fill);
}

bool lies_there(const std::filesystem::path& file) noexcept {
    struct stat status {};
    return lstat(file.c_str(), &status) == 0;
}

bool leads_to_a_file(const std::filesystem::path& file) noexcept {
    struct stat status {};
    return stat(file.c_str(), &status) == 0;
}

bool journal_beside(const std::filesystem::path& database) noexcept {
    return std::ranges::any_of(journal::holding_rows, [&database](std::string_view suffix) {
        return lies_there(database.string() + std::string(suffix));
    });
}

Descriptor open_to_read(const std::filesystem::path& file) {
    Descriptor reading = Descriptor::open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    // Asked of the open descriptor, not of the name, so that what is checked is what will be read
    // even if the name is replaced meanwhile.
    if (fstat(reading.get(), &status) != 0) {
        fail_on("stat", file);
    }
    if (!S_ISREG(status.st_mode)) {
        throw DatabaseError(DatabaseError::Kind::not_a_regular_file, file,
                            not_a_regular_file(file, status.st_mode));
    }
    return reading;
}

std::string read_whole(const std::filesystem::path& file) {
    return read_whole(open_to_read(file), file);
}

std::string read_whole(const Descriptor& reading, const std::filesystem::path& file) {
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
        // Each call starts over: after a first attempt the source stands at its end, and a draft
        // filled from there would come out empty.
        if (lseek(source.get(), 0, SEEK_SET) != 0) {
            fail_on("seek", from);
        }
        read_on(source, from,
                [&](const char* block, std::size_t size) { write_all(target, block, size, to); });
    };
    // The mask keeps the permission bits alone: 0100644 becomes 0644, and a set-user-ID bit is
    // dropped. The process's umask may still take bits away.
    if (!write_whole_file(to, status.st_mode & 0777, draft, copy_into)) {
        // Set by hand, as a plain false carries no cause and removing the draft may have changed
        // errno since the link failed.
        errno = EEXIST;
        fail_on("link", to);
    }
}

}  // namespace plenvik
