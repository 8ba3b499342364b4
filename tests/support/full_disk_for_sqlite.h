#pragma once

#include <cerrno>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include <sqlite3.h>
#include <unistd.h>

namespace plenvik {

/// While it lives, SQLite's writes in this process fail as on a full disk: every write after the first
/// `allowed`, or each to a file whose name ends in `suffix`. It takes the place of the system's calls in
/// SQLite's own table of them, so it needs no mount and no privilege, and other writes go on as before.
class FullDiskForSqlite {
public:
    /// What becomes of the write that the disk has no room for.
    enum class Then { fails, ends_the_process };

    /// A process that it ends exits with this status, at once, as a kill would end it.
    static constexpr int ended = 3;

    explicit FullDiskForSqlite(int allowed, std::string suffix = {}, Then then = Then::fails) {
        left() = allowed;
        ending() = std::move(suffix);
        ends() = then == Then::ends_the_process;
        for (const char* call : {"write", "pwrite", "pwrite64"}) {
            system()->xSetSystemCall(system(), call, replacement(call));
        }
    }
    FullDiskForSqlite(const FullDiskForSqlite&) = delete;
    FullDiskForSqlite& operator=(const FullDiskForSqlite&) = delete;
    ~FullDiskForSqlite() { system()->xSetSystemCall(system(), nullptr, nullptr); }  // Puts each back.

    /// How many of the allowed writes are left.
    static int writes_left() { return left(); }

private:
    static sqlite3_vfs* system() { return sqlite3_vfs_find(nullptr); }
    static int& left() {
        static int count = INT_MAX;
        return count;
    }
    static std::string& ending() {
        static std::string suffix;
        return suffix;
    }
    static bool& ends() {
        static bool at_once = false;
        return at_once;
    }

    /// Whether this write is one that the full disk refuses.
    static bool refused(int descriptor) {
        bool refuse = left()-- <= 0;
        if (!ending().empty()) {
            std::string name(PATH_MAX, '\0');
            const ssize_t size =
                readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), name.data(), name.size());
            refuse = size > 0 && std::string_view(name.data(), size).ends_with(ending());
        }
        if (refuse && ends()) {
            _exit(ended);
        }
        return refuse;
    }

    static ssize_t write(int descriptor, const void* bytes, size_t size) {
        if (refused(descriptor)) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(descriptor, bytes, size);
    }
    static ssize_t pwrite(int descriptor, const void* bytes, size_t size, off_t at) {
        if (refused(descriptor)) {
            errno = ENOSPC;
            return -1;
        }
        return ::pwrite(descriptor, bytes, size, at);
    }
    static ssize_t pwrite64(int descriptor, const void* bytes, size_t size, off64_t at) {
        if (refused(descriptor)) {
            errno = ENOSPC;
            return -1;
        }
        return ::pwrite64(descriptor, bytes, size, at);
    }

    static sqlite3_syscall_ptr replacement(std::string_view call) {
        // SQLite calls each through a pointer of one type, cast back to the call's own.
        return call == "write"    ? reinterpret_cast<sqlite3_syscall_ptr>(&write)
               : call == "pwrite" ? reinterpret_cast<sqlite3_syscall_ptr>(&pwrite)
                                  : reinterpret_cast<sqlite3_syscall_ptr>(&pwrite64);
    }
};

}  // namespace plenvik
