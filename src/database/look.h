#pragma once

#include <memory>

#include "database/database_file.h"

struct sqlite3;

namespace plenvik {

/// A way into a database that changes no byte of it or of its journals and makes no file beside them, while
/// SQLite reads it as it would any other: it plays back a journal that an edit cut off left, and reads a log
/// with its frames. SQLite opens every part through this look, which opens each read-only underneath and
/// keeps what SQLite writes, truncates or removes in memory, for this one connection alone. What it keeps
/// there is what the journals hold, not the file; the rest SQLite reads as it goes, into its own page cache.
class Look {
public:
    /// `alone`: as if no journal lay beside the file.
    Look(const DatabaseFile& file, bool alone);
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
    ~Look();

    /// Opens the file through this look, which must outlive the connection; returns SQLite's result.
    int open(sqlite3** connection);

    struct Files;

private:
    std::unique_ptr<Files> files_;
};

}  // namespace plenvik
