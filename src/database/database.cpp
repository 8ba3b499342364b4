// The wrapper: connections, statements and transactions, and SQLite's results as exceptions.
#include "database/database.h"

#include <string>
#include <system_error>

#include <sqlite3.h>

#include "database/files.h"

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

DatabaseError::Kind kind_of(int result, std::error_code cause) {
    using enum DatabaseError::Kind;
    switch (result) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // All our SQL is fixed text, so it is the file's tables that do not fit it.
            return damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return busy;
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
            return refused;
        case SQLITE_READONLY:
            return write_protected;
        default:
            // SQLite names a disk that ran out of room as full only where it saw it happen.
            return cause == std::errc::no_space_on_device ? full_disk : failed;
    }
}

/// The file of the connection's database, or none where no connection was opened.
std::filesystem::path file_of(sqlite3* connection) {
    const char* name = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    return name ? std::filesystem::path(name) : std::filesystem::path();
}

void check(int result, sqlite3* connection = nullptr) {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) {
        return;
    }
    const std::error_code cause = cause_of(result, connection);
    const DatabaseError::Kind kind = kind_of(result, cause);
    throw DatabaseError(kind, file_of(connection),
                        kind == DatabaseError::Kind::full_disk ? "the disk is full" : sqlite3_errstr(result),
                        cause);
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Statement::Statement(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr), connection);
    statement_.reset(statement);
}

void Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_.get(), index, value), sqlite3_db_handle(statement_.get()));
}

void Statement::bind(int index, double value) {
    check(sqlite3_bind_double(statement_.get(), index, value), sqlite3_db_handle(statement_.get()));
}

void Statement::bind(int index, std::string_view value) {
    const char* characters = value.empty() ? "" : value.data();  // A null pointer would bind NULL.
    check(
        sqlite3_bind_text64(statement_.get(), index, characters, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        sqlite3_db_handle(statement_.get()));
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

Database::Database(const DatabaseFile& file, std::chrono::milliseconds patience, Opening opening) {
    file.refuse_unless_regular();  // Again, since it may have been replaced after it was named.
    sqlite3* connection = nullptr;
    int result = SQLITE_OK;
    if (opening == Opening::to_write) {
        result = sqlite3_open(file.path().c_str(), &connection);
    } else {
        look_ = std::make_unique<Look>(file, opening == Opening::alone);
        result = look_->open(&connection);
    }
    connection_.reset(connection);  // Even a failed open returns a handle.
    check(result, connection);
    check(sqlite3_busy_timeout(connection, static_cast<int>(patience.count())), connection);
    if (opening == Opening::to_look && lies_there(file.with(journal::rollback))) {
        refuse_another_databases_journal(file);
    }
}

void Database::refuse_another_databases_journal(const DatabaseFile& file) {
    // Played back, a journal leaves the file as long as it was when the journal was written, which the header
    // of its first page tells again. Another database's journal leaves it as long as that database was.
    Statement pages = query("PRAGMA page_count");
    Statement page_size = query("PRAGMA page_size");
    sqlite3_file* played_back = nullptr;
    sqlite3_int64 length = 0;
    if (!pages.step() || !page_size.step() ||
        sqlite3_file_control(connection_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &played_back) !=
            SQLITE_OK ||
        played_back == nullptr || played_back->pMethods == nullptr ||
        played_back->pMethods->xFileSize(played_back, &length) != SQLITE_OK) {
        return;
    }
    if (length != pages.integer(0) * page_size.integer(0)) {
        throw DatabaseError(DatabaseError::Kind::damaged, file.with(journal::rollback),
                            file.with(journal::rollback).filename().string() +
                                " is another database's: played back, it leaves " +
                                file.path().filename().string() + " " + std::to_string(length) +
                                " bytes long, where its header counts " + std::to_string(pages.integer(0)) +
                                " pages of " + std::to_string(page_size.integer(0)));
    }
}

void Database::checkpoint_on_close(bool checkpoint) {
    check(
        sqlite3_db_config(connection_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr));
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

std::int64_t Database::changes_made() {
    return sqlite3_total_changes64(connection_.get());
}

bool Database::has_table(std::string_view name) {
    return query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", name).step();
}

}  // namespace plenvik
