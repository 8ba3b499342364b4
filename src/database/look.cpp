// The look: SQLite's own file layer, wrapped so that what it writes while it reads stays in memory.
#include "database/look.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <sqlite3.h>

#include "database/named_by_process.h"

namespace plenvik {
namespace {

constexpr sqlite3_int64 chunk_size = 4096;
constexpr sqlite3_int64 no_end = std::numeric_limits<sqlite3_int64>::max();

/// What the look's connection made of one file: the chunks that it wrote, and where it truncated or removed
/// the file. Everything else reads from the file underneath.
struct Overlay {
    /// Removed, or for a look alone at a journal, never there.
    bool gone = false;
    /// Below this offset, what no chunk covers reads from the file underneath; above it, as zeros.
    sqlite3_int64 shows_below = no_end;
    /// The size once the connection has written or truncated the file; before, the file's own.
    sqlite3_int64 size = -1;
    std::map<sqlite3_int64, std::vector<char>> chunks;  ///< By number, each chunk_size long.

    void remove() { *this = {.gone = true, .shows_below = 0, .size = 0, .chunks = {}}; }
    void make_anew() { *this = {.gone = false, .shows_below = 0, .size = 0, .chunks = {}}; }
    bool there_underneath() const { return !gone && shows_below > 0; }
};

/// An open part of the database: its overlay, and the file underneath, opened read-only, where there is one.
struct LookFile {
    sqlite3_file base;
    Overlay* overlay;
    sqlite3_file* underneath;
};

LookFile& as_look(sqlite3_file* file) {
    return *reinterpret_cast<LookFile*>(file);
}

int read_underneath(const LookFile& file, char* bytes, sqlite3_int64 amount, sqlite3_int64 offset) {
    const sqlite3_int64 shown =
        file.underneath == nullptr ? 0
                                   : std::clamp<sqlite3_int64>(file.overlay->shows_below - offset, 0, amount);
    std::fill(bytes + shown, bytes + amount, '\0');
    if (shown == 0) {
        return SQLITE_OK;
    }
    const int result =
        file.underneath->pMethods->xRead(file.underneath, bytes, static_cast<int>(shown), offset);
    // A short read has filled the rest with zeros, and the size is the overlay's to say.
    return result == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : result;
}

int size_of(const LookFile& file, sqlite3_int64* size) {
    if (file.overlay->size >= 0 || file.underneath == nullptr) {
        *size = std::max<sqlite3_int64>(file.overlay->size, 0);
        return SQLITE_OK;
    }
    return file.underneath->pMethods->xFileSize(file.underneath, size);
}

/// One chunk's share of what is read or written.
struct Piece {
    sqlite3_int64 number;  ///< Of the chunk.
    sqlite3_int64 within;  ///< Where in the chunk the piece begins.
    sqlite3_int64 done;    ///< Where in the bytes read or written.
    sqlite3_int64 length;
};

/// Gives the file's size as it is before, then calls `each` for each chunk's piece of [offset, offset +
/// amount), and stops at the first result that is not SQLITE_OK.
template <typename Each>
int by_chunk(const LookFile& file, sqlite3_int64 amount, sqlite3_int64 offset, sqlite3_int64& size,
             Each each) {
    if (const int result = size_of(file, &size); result != SQLITE_OK) {
        return result;
    }
    for (sqlite3_int64 done = 0; done < amount;) {
        const sqlite3_int64 at = offset + done;
        const Piece piece{at / chunk_size, at % chunk_size, done,
                          std::min(chunk_size - at % chunk_size, amount - done)};
        if (const int result = each(piece); result != SQLITE_OK) {
            return result;
        }
        done += piece.length;
    }
    return SQLITE_OK;
}

int look_read(sqlite3_file* opened, void* into, int amount, sqlite3_int64 offset) {
    const LookFile& file = as_look(opened);
    if (file.overlay->size < 0 && file.underneath != nullptr) {
        // Never written: the file as it is, without asking its size at every read.
        return file.underneath->pMethods->xRead(file.underneath, into, amount, offset);
    }
    auto* bytes = static_cast<char*>(into);
    sqlite3_int64 size = 0;
    const int result = by_chunk(file, amount, offset, size, [&](const Piece& piece) {
        const auto chunk = file.overlay->chunks.find(piece.number);
        if (chunk == file.overlay->chunks.end()) {
            return read_underneath(file, bytes + piece.done, piece.length, offset + piece.done);
        }
        std::copy_n(chunk->second.begin() + piece.within, piece.length, bytes + piece.done);
        return SQLITE_OK;
    });
    if (result != SQLITE_OK || offset + amount <= size) {
        return result;
    }
    // As SQLite asks of every file: what lies past the end reads as zeros.
    std::fill(bytes + std::clamp<sqlite3_int64>(size - offset, 0, amount), bytes + amount, '\0');
    return SQLITE_IOERR_SHORT_READ;
}

/// A chunk that is written for the first time takes what lies underneath first.
int look_write(sqlite3_file* opened, const void* from, int amount, sqlite3_int64 offset) {
    LookFile& file = as_look(opened);
    const auto* bytes = static_cast<const char*>(from);
    sqlite3_int64 size = 0;
    const int result = by_chunk(file, amount, offset, size, [&](const Piece& piece) {
        auto [chunk, made] = file.overlay->chunks.try_emplace(piece.number);
        if (made) {
            chunk->second.resize(chunk_size);
            const int read =
                read_underneath(file, chunk->second.data(), chunk_size, piece.number * chunk_size);
            if (read != SQLITE_OK) {
                file.overlay->chunks.erase(chunk);
                return read;
            }
        }
        std::copy_n(bytes + piece.done, piece.length, chunk->second.begin() + piece.within);
        return SQLITE_OK;
    });
    if (result == SQLITE_OK) {
        file.overlay->size = std::max(size, offset + amount);
    }
    return result;
}

int look_truncate(sqlite3_file* opened, sqlite3_int64 size) {
    Overlay& overlay = *as_look(opened).overlay;
    overlay.size = size;
    overlay.shows_below = std::min(overlay.shows_below, size);
    overlay.chunks.erase(overlay.chunks.lower_bound((size + chunk_size - 1) / chunk_size),
                         overlay.chunks.end());
    if (const auto cut = overlay.chunks.find(size / chunk_size); cut != overlay.chunks.end()) {
        std::fill(cut->second.begin() + size % chunk_size, cut->second.end(), '\0');
    }
    return SQLITE_OK;
}

int look_size(sqlite3_file* opened, sqlite3_int64* size) {
    return size_of(as_look(opened), size);
}

int look_close(sqlite3_file* opened) {
    const LookFile& file = as_look(opened);
    if (file.underneath != nullptr) {
        file.underneath->pMethods->xClose(file.underneath);
        sqlite3_free(file.underneath);
    }
    return SQLITE_OK;
}

/// Nothing that the connection wrote is meant for the disk.
int look_sync(sqlite3_file* /*opened*/, int /*flags*/) {
    return SQLITE_OK;
}

/// The look takes no lock, as a look at an immutable file does not: it reads the parts as they are.
int look_lock(sqlite3_file* /*opened*/, int /*level*/) {
    return SQLITE_OK;
}

/// So a journal is hot wherever an edit cut off left it, as it is once that edit's process has gone.
int look_no_reserved_lock(sqlite3_file* /*opened*/, int* held) {
    *held = 0;
    return SQLITE_OK;
}

int look_no_control(sqlite3_file* /*opened*/, int /*operation*/, void* /*argument*/) {
    return SQLITE_NOTFOUND;
}

/// The disk's own, so that SQLite plays a journal back as it would from the file itself.
int look_sector_size(sqlite3_file* opened) {
    const LookFile& file = as_look(opened);
    return file.underneath == nullptr ? 0 : file.underneath->pMethods->xSectorSize(file.underneath);
}

int look_characteristics(sqlite3_file* opened) {
    const LookFile& file = as_look(opened);
    return file.underneath == nullptr ? 0
                                      : file.underneath->pMethods->xDeviceCharacteristics(file.underneath);
}

/// Version 1: no shared memory, so SQLite keeps a log's index in its own heap, as it does in exclusive
/// locking mode, and never makes one beside the file; and no mapping of the file, which would pass over the
/// overlay.
constexpr sqlite3_io_methods look_methods{
    .iVersion = 1,
    .xClose = look_close,
    .xRead = look_read,
    .xWrite = look_write,
    .xTruncate = look_truncate,
    .xSync = look_sync,
    .xFileSize = look_size,
    .xLock = look_lock,
    .xUnlock = look_lock,
    .xCheckReservedLock = look_no_reserved_lock,
    .xFileControl = look_no_control,
    .xSectorSize = look_sector_size,
    .xDeviceCharacteristics = look_characteristics,
};

}  // namespace

/// The file system as one look's connection sees it, registered with SQLite under a name of its own for as
/// long as the look lives.
struct Look::Files {
    sqlite3_vfs vfs{};
    sqlite3_vfs* system = nullptr;
    std::string name;
    std::filesystem::path database;
    std::string database_name;  ///< As SQLite gave it when it opened the file.
    bool alone = false;
    std::map<std::string, Overlay, std::less<>> overlays;  ///< By the names SQLite gives the parts.

    static Files& of(sqlite3_vfs* vfs) { return *static_cast<Files*>(vfs->pAppData); }

    Overlay& overlay_of(const char* part) {
        const auto [overlay, made] = overlays.try_emplace(part);
        if (made && alone && part != database_name) {
            overlay->second.gone = true;
        }
        return overlay->second;
    }
};

namespace {

/// The database, its journals and a journal of several databases are the look's; a temporary file that
/// SQLite makes to sort or to undo a statement, with no name or none that outlives it, is the system's.
constexpr int parts_of_a_database =
    SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;

bool part_of_the_database(const char* name, int flags) {
    return name != nullptr && (flags & parts_of_a_database) != 0;
}

/// Opens the part read-only underneath; where it is not there and SQLite makes it, it is made in memory.
int open_underneath(Look::Files& files, const char* name, int flags, Overlay& overlay,
                    sqlite3_file** underneath) {
    sqlite3_vfs* system = files.system;
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(system->szOsFile));
    if (file == nullptr) {
        return SQLITE_NOMEM;
    }
    std::memset(file, 0, static_cast<std::size_t>(system->szOsFile));
    // Each as the file of a database: the system's layer gives a journal that it finds empty the permissions
    // of its database, even where it only reads it.
    const int read_only = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
                                     SQLITE_OPEN_DELETEONCLOSE | parts_of_a_database)) |
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    const int result = system->xOpen(system, name, file, read_only, nullptr);
    if (result == SQLITE_OK) {
        *underneath = file;
        return SQLITE_OK;
    }
    if (file->pMethods != nullptr) {
        file->pMethods->xClose(file);
    }
    sqlite3_free(file);
    int there = 1;
    if ((flags & SQLITE_OPEN_CREATE) == 0 ||
        system->xAccess(system, name, SQLITE_ACCESS_EXISTS, &there) != SQLITE_OK || there != 0) {
        return result;
    }
    overlay.make_anew();
    return SQLITE_OK;
}

int look_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* opened, int flags, int* flags_out) {
    Look::Files& files = Look::Files::of(vfs);
    if (!part_of_the_database(name, flags)) {
        return files.system->xOpen(files.system, name, opened, flags, flags_out);
    }
    opened->pMethods = nullptr;  // So that SQLite closes nothing where this fails.
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
        files.database_name = name;
    }
    Overlay& overlay = files.overlay_of(name);
    sqlite3_file* underneath = nullptr;
    if (overlay.gone) {
        if ((flags & SQLITE_OPEN_CREATE) == 0) {
            return SQLITE_CANTOPEN;
        }
        overlay.make_anew();
    } else if (overlay.there_underneath()) {
        if (const int result = open_underneath(files, name, flags, overlay, &underneath);
            result != SQLITE_OK) {
            return result;
        }
    }
    LookFile& file = as_look(opened);
    file.overlay = &overlay;
    file.underneath = underneath;
    file.base.pMethods = &look_methods;
    if (flags_out != nullptr) {
        // Writable as far as SQLite can tell, or it would refuse to play back a journal.
        *flags_out = flags;
    }
    return SQLITE_OK;
}

int look_delete(sqlite3_vfs* vfs, const char* name, int /*sync_folder*/) {
    Look::Files::of(vfs).overlay_of(name).remove();
    return SQLITE_OK;
}

int look_access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    Look::Files& files = Look::Files::of(vfs);
    const Overlay& overlay = files.overlay_of(name);
    if (overlay.gone || !overlay.there_underneath()) {
        *result = overlay.gone ? 0 : 1;
        return SQLITE_OK;
    }
    return files.system->xAccess(files.system, name,
                                 flags == SQLITE_ACCESS_READWRITE ? SQLITE_ACCESS_EXISTS : flags, result);
}

int look_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* full) {
    sqlite3_vfs* system = Look::Files::of(vfs).system;
    return system->xFullPathname(system, name, size, full);
}

int look_randomness(sqlite3_vfs* vfs, int size, char* bytes) {
    sqlite3_vfs* system = Look::Files::of(vfs).system;
    return system->xRandomness(system, size, bytes);
}

int look_sleep(sqlite3_vfs* vfs, int microseconds) {
    sqlite3_vfs* system = Look::Files::of(vfs).system;
    return system->xSleep(system, microseconds);
}

int look_current_time(sqlite3_vfs* vfs, double* now) {
    sqlite3_vfs* system = Look::Files::of(vfs).system;
    return system->xCurrentTime(system, now);
}

int look_last_error(sqlite3_vfs* vfs, int size, char* message) {
    sqlite3_vfs* system = Look::Files::of(vfs).system;
    return system->xGetLastError(system, size, message);
}

int look_current_time_64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    sqlite3_vfs* system = Look::Files::of(vfs).system;
    return system->xCurrentTimeInt64(system, now);
}

/// Earlier versions read a database with a rollback journal from a copy of both among the temporary files,
/// which a kill left there; the first look of each run clears what such a run left.
void clear_copies_of_earlier_versions() {
    static std::once_flag cleared;
    std::call_once(cleared, [] {
        std::error_code unknown;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(unknown);
        if (!unknown) {
            remove_what_the_dead_left(temporary, "plenvik-look-");
        }
    });
}

}  // namespace

Look::Look(const DatabaseFile& file, bool alone) : files_(std::make_unique<Files>()) {
    clear_copies_of_earlier_versions();
    files_->system = sqlite3_vfs_find(nullptr);
    files_->database = file.path();
    files_->alone = alone;
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "look-%p", static_cast<void*>(files_.get()));
    files_->name = name.data();
    sqlite3_vfs& vfs = files_->vfs;
    vfs.iVersion = 2;
    vfs.szOsFile = std::max(files_->system->szOsFile, static_cast<int>(sizeof(LookFile)));
    vfs.mxPathname = files_->system->mxPathname;
    vfs.zName = files_->name.c_str();
    vfs.pAppData = files_.get();
    vfs.xOpen = look_open;
    vfs.xDelete = look_delete;
    vfs.xAccess = look_access;
    vfs.xFullPathname = look_full_pathname;
    vfs.xDlOpen = files_->system->xDlOpen;
    vfs.xDlError = files_->system->xDlError;
    vfs.xDlSym = files_->system->xDlSym;
    vfs.xDlClose = files_->system->xDlClose;
    vfs.xRandomness = look_randomness;
    vfs.xSleep = look_sleep;
    vfs.xCurrentTime = look_current_time;
    vfs.xGetLastError = look_last_error;
    vfs.xCurrentTimeInt64 = look_current_time_64;
    sqlite3_vfs_register(&vfs, 0);
}

Look::~Look() {
    sqlite3_vfs_unregister(&files_->vfs);
}

int Look::open(sqlite3** connection) {
    // Read-write as far as SQLite knows, so that it plays back a journal left by an edit cut off.
    const int opened =
        sqlite3_open_v2(files_->database.c_str(), connection, SQLITE_OPEN_READWRITE, files_->name.c_str());
    if (opened != SQLITE_OK) {
        return opened;
    }
    // Before the first read: only in exclusive locking mode does SQLite read a log without shared memory.
    // Closing writes no log into the file, which would only cost memory; and a look never writes a row.
    sqlite3_db_config(*connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return sqlite3_exec(*connection, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA query_only = ON", nullptr,
                        nullptr, nullptr);
}

}  // namespace plenvik
