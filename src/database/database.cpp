#include "database/database.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace plenvik {
namespace {

void check(int result) {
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
        default:
            throw DatabaseError(sqlite3_errstr(result));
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

void sync_file(const std::filesystem::path& file) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && fsync(descriptor) == 0;
    const int error = errno;
    if (descriptor >= 0) {
        close(descriptor);
    }
    if (!synced) {
        throw std::filesystem::filesystem_error("fsync", file,
                                                std::error_code(error, std::generic_category()));
    }
}

std::string free_name_beside(const std::filesystem::path& file) {
    std::string aside;
    for (int number = 1; aside.empty() || std::filesystem::exists(aside); ++number) {
        aside = file.string() + ".damaged-" + std::to_string(number);
    }
    return aside;
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Statement::Statement(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr));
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
    check(result);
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

Database::Database(const std::filesystem::path& file, std::chrono::milliseconds patience) {
    sqlite3* connection = nullptr;
    const int result = sqlite3_open(file.c_str(), &connection);
    connection_.reset(connection);  // Even a failed open returns a handle.
    check(result);
    check(sqlite3_busy_timeout(connection, static_cast<int>(patience.count())));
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

std::filesystem::path move_aside(const std::filesystem::path& file) {
    const std::string aside = free_name_beside(file);
    // The journals go first: SQLite deletes one that it finds without its database.
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
        if (const std::string part = file.string() + suffix; std::filesystem::exists(part)) {
            std::filesystem::rename(part, aside + suffix);
        }
    }
    sync_folder(file.parent_path());
    return aside;
}

std::filesystem::path copy_aside(const std::filesystem::path& file) {
    std::filesystem::path copy = free_name_beside(file);
    try {
        std::filesystem::copy_file(file, copy);
        sync_file(copy);
        sync_folder(file.parent_path());
    } catch (const std::filesystem::filesystem_error&) {
        std::error_code ignored;  // A part of a copy would take the next copy's name.
        std::filesystem::remove(copy, ignored);
        throw;
    }
    return copy;
}

}  // namespace plenvik
