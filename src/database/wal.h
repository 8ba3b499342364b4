#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace plenvik {

/// What SQLite reads of a database's write-ahead log as it opens it, and what it would pass over. SQLite
/// reads the frames in order up to the first that does not check, and takes them up to the last that ends a
/// transaction; a log whose header does not check it reads as empty.
struct WalReading {
    bool header_checks = true;
    std::size_t frames_read = 0;
    std::size_t transactions_read = 0;
    /// The frames of the log's own run that check, each against the one before it, which lie beyond the first
    /// that does not, and which SQLite therefore passes over; and the transactions that they end.
    std::size_t frames_passed_over = 0;
    std::size_t transactions_passed_over = 0;
};

/// Reads the log at `wal` as SQLite would. A missing or empty log reads as empty. Throws
/// DatabaseError where it cannot be read.
WalReading read_wal(const std::filesystem::path& wal);

/// The bytes of the file; none where it is not there. Throws DatabaseError where it
/// cannot be read.
std::string bytes_of(const std::filesystem::path& file);

/// The bytes of the database as SQLite reads it with its log: each page as the last transaction that the log
/// holds whole left it, and the file as long as that transaction made it. Throws as read_wal.
std::string with_wal_read_in(const std::filesystem::path& database, const std::filesystem::path& wal);

}  // namespace plenvik
