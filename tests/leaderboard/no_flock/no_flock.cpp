// Stands in, in a program that loads it first, for a file system that has no flock, as NFS: there flock is
// a POSIX lock on the whole file, which fails on a descriptor open only for reading. With
// PLENVIK_NO_BYTE_LOCKS set, the open file's byte locks fail too, as where a server grants no locks.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

// The call shares its name with the structure of <fcntl.h>'s byte locks.
#pragma GCC diagnostic ignored "-Wshadow"

namespace {

using Fcntl = int (*)(int, int, ...);

/// The C library's fcntl, but for the open file's byte locks where none may be had. SQLite calls fcntl64, and
/// takes no such locks.
int forward(int descriptor, int command, void* argument) {
    static const auto library = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
    if ((command == F_OFD_SETLK || command == F_OFD_SETLKW) &&
        std::getenv("PLENVIK_NO_BYTE_LOCKS") != nullptr) {
        errno = ENOLCK;
        return -1;
    }
    return library(descriptor, command, argument);
}

void* argument_of(va_list& arguments) {
    return va_arg(arguments, void*);
}

}  // namespace

extern "C" int flock(int descriptor, int operation) {
    using Flock = int (*)(int, int);
    static const auto library = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    // Taken for writing, the whole file's lock needs a descriptor that may write.
    if ((operation & LOCK_EX) != 0 && (forward(descriptor, F_GETFL, nullptr) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return library(descriptor, operation);
}

extern "C" int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = argument_of(arguments);
    va_end(arguments);
    return forward(descriptor, command, argument);
}
