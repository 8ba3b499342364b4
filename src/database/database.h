#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "database/database_file.h"
#include "database/errors.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plenvik {

/// A prepared statement with its parameters bound. It must not outlive its database.
class Statement {
public:
    /// Runs up to the next row; false once there is none.
    bool step();

    bool is_number(int column) const;
    bool is_text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    friend class Database;
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };

    Statement(sqlite3* connection, const char* sql);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, std::string_view value);

    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

/// One connection, for one thread at a time.
class Database {
public:
    enum class Opening {
        /// Creates a missing file, and opens a write-protected one for reading.
        to_write,
        /// Reads the file with what its journal holds, and changes no byte of either nor makes a file beside
        /// them. A file with a log is read in memory; one with a rollback journal, from a copy of both among
        /// the system's temporary files.
        to_look,
        /// As to_look, but reads the file alone, in memory where a journal lies beside it, as if none did.
        alone,
    };

    /// A statement waits for another connection's lock no longer than `patience`.
    Database(const DatabaseFile& file, std::chrono::milliseconds patience,
             Opening opening = Opening::to_write);
    Database(const std::filesystem::path& file, std::chrono::milliseconds patience,
             Opening opening = Opening::to_write)
        : Database(DatabaseFile(file), patience, opening) {}

    /// Prepares one statement and binds its parameters ?1, ?2, ...
    template <typename... Values>
    Statement query(const char* sql, const Values&... values) {
        Statement statement(connection_.get(), sql);
        [[maybe_unused]] int index = 0;
        (statement.bind(++index, values), ...);
        return statement;
    }

    /// Runs one statement to its end.
    template <typename... Values>
    void execute(const char* sql, const Values&... values) {
        for (Statement statement = query(sql, values...); statement.step();) {
        }
    }

    /// Whether the database holds a table of this name.
    bool has_table(std::string_view name);

    /// Whether closing the last connection writes the write-ahead log into the file and removes it, as it
    /// does unless told not to.
    void checkpoint_on_close(bool checkpoint);

private:
    friend class Transaction;
    struct Close {
        void operator()(sqlite3* connection) const;
    };
    struct RemoveAll {
        void operator()(const std::filesystem::path* folder) const;
    };

    /// Opens the file to look, as Opening::to_look or Opening::alone says; returns SQLite's result.
    int open_to_look(const DatabaseFile& file, Opening opening, sqlite3** connection);
    /// Returns the copy of the file, in `copies_`, with a copy of its journal beside it.
    std::filesystem::path copy_to_look_at(const DatabaseFile& file);

    /// The folder of the copies that a look reads, if it reads any. It goes after the connection to them.
    std::unique_ptr<const std::filesystem::path, RemoveAll> copies_;
    std::unique_ptr<sqlite3, Close> connection_;
};

/// Holds the write lock from the start, and rolls back unless it was committed.
class Transaction {
public:
    explicit Transaction(Database& database);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Database& database_;
};

}  // namespace plenvik
