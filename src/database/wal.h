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

/// Reads the log at `wal` as SQLite would. A missing or empty log reads as empty. Throws as read_whole.
WalReading read_wal(const std::filesystem::path& wal);

}  // namespace plenvik
