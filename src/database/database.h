#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "database/database_file.h"
#include "database/errors.h"
#include "database/look.h"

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
        /// Reads the file with what its journals hold, as SQLite reads it, and changes no byte of either nor
        /// makes a file beside them: what SQLite writes as it plays back a journal stays in memory, whose
        /// size is that of what the journal holds, not of the file. Takes no lock.
        to_look,
        /// As to_look, but reads the file alone, as if no journal lay beside it.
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

    /// How many rows this connection's statements have inserted, changed or deleted since it was opened.
    std::int64_t changes_made();

    /// Whether closing the last connection writes the write-ahead log into the file and removes it, as it
    /// does unless told not to.
    void checkpoint_on_close(bool checkpoint);

private:
    friend class Transaction;
    struct Close {
        void operator()(sqlite3* connection) const;
    };

    /// Throws DatabaseError of Kind::damaged where the rollback journal that a look plays back is another
    /// database's.
    void refuse_another_databases_journal(const DatabaseFile& file);

    /// Where the connection looks, what it reads through. It goes after the connection.
    std::unique_ptr<Look> look_;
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
