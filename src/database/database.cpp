#include "database/database.h"

#include <array>
#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plenvik {
namespace {

/// SQLite leaves the system's error unset where it has a code of its own for the cause.
std::error_code cause_of(int result, sqlite3* connection) {
    switch (result) {
        case SQLITE_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case SQLITE_READONLY:
            return std::make_error_code(std::errc::read_only_file_system);
        case SQLITE_PERM:
            return std::make_error_code(std::errc::permission_denied);
        default:
            const int error = connection ? sqlite3_system_errno(connection) : 0;
            return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
    }
}

void check(int result, sqlite3* connection = nullptr) {
    switch (result) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // All our SQL is fixed text, so it is the file's tables that do not fit it.
            throw DatabaseDamaged(sqlite3_errstr(result));
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw DatabaseBusy(sqlite3_errstr(result));
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
            throw DatabaseRefused(sqlite3_errstr(result));
        default:
            // SQLite names a disk that ran out of room as full only where it saw it happen.
            const std::error_code cause = cause_of(result, connection);
            throw DatabaseError(
                cause == std::errc::no_space_on_device ? "the disk is full" : sqlite3_errstr(result), cause);
    }
}

/// A rename is on the disk only once its folder is. Some file systems cannot sync a folder, and keep their
/// renames in order without it.
void sync_folder(const std::filesystem::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

[[noreturn]] void fail(const char* what, const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error(what, file, std::error_code(errno, std::generic_category()));
}

/// A file descriptor that closes itself.
class OpenFile {
public:
    OpenFile(const std::filesystem::path& file, int flags, mode_t mode = 0)
        : descriptor_(open(file.c_str(), flags | O_CLOEXEC, mode)) {
        if (descriptor_ < 0) {
            fail("open", file);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(descriptor_); }

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

void write_all(const OpenFile& target, const char* bytes, std::size_t count,
               const std::filesystem::path& to) {
    while (count > 0) {
        const ssize_t written = write(target.descriptor(), bytes, count);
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
    const OpenFile source(from, O_RDONLY);
    struct stat status {};
    if (fstat(source.descriptor(), &status) != 0) {
        fail("stat", from);
    }
    const OpenFile target(to, O_WRONLY | O_CREAT | O_EXCL, status.st_mode & 0777);
    std::array<char, 65536> block{};
    for (;;) {
        const ssize_t got = read(source.descriptor(), block.data(), block.size());
        if (got < 0) {
            fail("read", from);
        }
        if (got == 0) {
            break;
        }
        write_all(target, block.data(), static_cast<std::size_t>(got), to);
    }
    if (fsync(target.descriptor()) != 0) {
        fail("fsync", to);
    }
}

/// SQLite reads a name that starts so as a URI, whose parameters may open another file, or this one without
/// its locks. An absolute path never starts so.
constexpr std::string_view uri_scheme = "file:";

/// As SQLite resolves it: relative to the working folder, through each link in turn, up to SQLite's own limit
/// of links, and through the links among the folders above.
std::filesystem::path resolved(const std::filesystem::path& name) {
    namespace fs = std::filesystem;
    fs::path file = fs::absolute(name);
    for (int links = 0; links < 100 && fs::is_symlink(fs::symlink_status(file)); ++links) {
        const fs::path target = fs::read_symlink(file);
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return fs::weakly_canonical(file.parent_path()) / file.filename();
}

std::string_view kind_of(mode_t mode) {
    return S_ISDIR(mode)                    ? "a folder"
           : S_ISFIFO(mode)                 ? "a named pipe"
           : S_ISSOCK(mode)                 ? "a socket"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                            : "of another kind";
}

bool exists(const DatabaseFile& file, std::string_view suffix) {
    return std::filesystem::exists(file.with(suffix));
}

/// The first to open a database rebuilds the index from its journal, since one left behind may belong to
/// another state of it, and writes the journal into the file as it closes; it rolls a rollback journal left
/// by an edit cut off back into the file at the first read. Read through a left index instead, a journal that
/// does not match it would be read as it never is, or retried for seconds and then given up.
bool journal_written_in_at_open(const DatabaseFile& file) {
    return exists(file, "-wal") || exists(file, "-journal");
}

/// Without a journal the file holds it all, and as immutable it is read without a journal or an index being
/// made.
std::string uri_to_look_at(const DatabaseFile& file) {
    // Without an empty host before it, a path that starts with two slashes would make its first name a host.
    std::string uri = "file://";
    for (const char character : file.path().string()) {
        uri += character == '%'   ? "%25"
               : character == '?' ? "%3f"
               : character == '#' ? "%23"
                                  : std::string{character};
    }
    return uri + "?immutable=1";
}

std::filesystem::path new_temporary_folder() {
    std::string folder = std::filesystem::temp_directory_path() / "plenvik-look-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        fail("mkdtemp", folder);
    }
    return folder;
}

/// Returns the copy of the file, beside which lie copies of its journals but the index, which SQLite makes
/// anew.
std::filesystem::path copy_with_journal(const DatabaseFile& file, const std::filesystem::path& folder) {
    std::filesystem::path copy = folder / file.path().filename();
    std::filesystem::copy_file(file.path(), copy);
    for (const char* suffix : {"-wal", "-journal"}) {
        if (exists(file, suffix)) {
            std::filesystem::copy_file(file.with(suffix), copy.string() + suffix);
        }
    }
    return copy;
}

}  // namespace

DatabaseFile::DatabaseFile(const std::filesystem::path& name) {
    if (name.string().starts_with(uri_scheme)) {
        throw DatabaseError(
            "SQLite would read this name as a URI, which may name another file or open it "
            "without its locks: name the database by its path, such as ./" +
            name.string());
    }
    try {
        path_ = resolved(name);
    } catch (const std::filesystem::filesystem_error& error) {
        throw DatabaseError("its path cannot be followed: " + error.code().message(), error.code());
    }
    refuse_unless_regular();
}

std::filesystem::path DatabaseFile::with(std::string_view suffix) const {
    return path_.string() + std::string(suffix);
}

void DatabaseFile::refuse_unless_regular() const {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path part = with(suffix);
        struct stat status {};
        const bool found = stat(part.c_str(), &status) == 0;
        if (found && !S_ISREG(status.st_mode)) {
            throw DatabaseNotAFile(part, part.string() + " is not a regular file but " +
                                             std::string(kind_of(status.st_mode)) +
                                             ", and holds no database");
        }
        // SQLite would make the journal where the link points, beyond the service's sight, or fail to and
        // name no file. A link to a database yet to be made is the operator's own, and the file is made
        // there.
        std::error_code unknown;
        if (!found && !std::string_view(suffix).empty() && std::filesystem::is_symlink(part, unknown)) {
            throw DatabaseNotAFile(part, part.string() + " is a symbolic link to " +
                                             std::filesystem::read_symlink(part, unknown).string() +
                                             ", which does not exist, and holds no journal");
        }
    }
}

void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Statement::Statement(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr), connection);
    statement_.reset(statement);
}

void Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_.get(), index, value));
}

void Statement::bind(int index, double value) {
    check(sqlite3_bind_double(statement_.get(), index, value));
}

void Statement::bind(int index, std::string_view value) {
    const char* characters = value.empty() ? "" : value.data();  // A null pointer would bind NULL.
    check(sqlite3_bind_text64(statement_.get(), index, characters, value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

bool Statement::step() {
    const int result = sqlite3_step(statement_.get());
    check(result, sqlite3_db_handle(statement_.get()));
    return result == SQLITE_ROW;
}

bool Statement::is_number(int column) const {
    const int type = sqlite3_column_type(statement_.get(), column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool Statement::is_text(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_TEXT;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(statement_.get(), column);
}

std::string Statement::text(int column) const {
    const unsigned char* first = sqlite3_column_text(statement_.get(), column);
    return {first, first + sqlite3_column_bytes(statement_.get(), column)};
}

void Database::Close::operator()(sqlite3* connection) const {
    sqlite3_close(connection);
}

void Database::RemoveAll::operator()(const std::filesystem::path* folder) const {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
    delete folder;
}

Database::Database(const DatabaseFile& file, std::chrono::milliseconds patience, Opening opening) {
    file.refuse_unless_regular();  // Again, since it may have been replaced after it was named.
    sqlite3* connection = nullptr;
    int result = SQLITE_OK;
    if (opening == Opening::to_write) {
        result = sqlite3_open(file.path().c_str(), &connection);
    } else if (journal_written_in_at_open(file)) {
        result = sqlite3_open(copy_to_look_at(file).c_str(), &connection);
    } else {
        result = sqlite3_open_v2(uri_to_look_at(file).c_str(), &connection,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    connection_.reset(connection);  // Even a failed open returns a handle.
    check(result, connection);
    check(sqlite3_busy_timeout(connection, static_cast<int>(patience.count())));
}

std::filesystem::path Database::copy_to_look_at(const DatabaseFile& file) {
    try {
        copies_.reset(new std::filesystem::path(new_temporary_folder()));
        return copy_with_journal(file, *copies_);
    } catch (const std::filesystem::filesystem_error& error) {
        const std::string journal =
            exists(file, "-journal")
                ? file.with("-journal").filename().string() + " holds an edit that was cut off"
                : file.with("-wal").filename().string() + " holds writes that are not yet in " +
                      file.path().filename().string();
        throw DatabaseError(journal +
                                ", and no copy to read them from could be made among the temporary "
                                "files: " +
                                error.code().message(),
                            error.code());
    }
}

Transaction::Transaction(Database& database) : database_(database) {
    database_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    sqlite3* connection = database_.connection_.get();
    if (sqlite3_get_autocommit(connection) == 0) {
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    database_.execute("COMMIT");
}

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
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
        if (const std::filesystem::path part = database.with(suffix); std::filesystem::exists(part)) {
            std::filesystem::rename(part, aside + suffix);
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
