/*
 * Keeps the same list of notices in memory and in a small SQLite table. The constructor fills the
 * list from the table; after that each change goes to the list first and then to disk, through a
 * database opened just for that statement. Failures in reading or writing end as a line on
 * standard error, and the list in memory stands for the rest of the run.
 */
#include "desktop/storage/unread_notices.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "database/database.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;

// A start may wait for a passing lock, as the stored game's does.
constexpr auto patience = 2s;

Database open(const std::filesystem::path& file) {
    Database database(file, patience);
    // Holds for one connection only, so it is set at each open. EXTRA also syncs the folder once
    // the rollback journal is deleted, or a power cut could undo a commit.
    database.execute("PRAGMA synchronous = EXTRA");
    database.execute(
        "CREATE TABLE IF NOT EXISTS notice (text TEXT NOT NULL, place TEXT NOT NULL, "
        "UNIQUE (text, place))");
    return database;
}

}  // namespace

UnreadNotices::UnreadNotices(const std::filesystem::path& folder) : file_(folder / "hinweise.db") {
    read();
}

bool UnreadNotices::add(const Notice& notice) {
    if (std::ranges::find(notices_, notice) != notices_.end()) {
        return false;
    }
    notices_.push_back(notice);
    // OR IGNORE matters after a failed read: the row may be in the table though the list lacks it.
    write(notice, "INSERT OR IGNORE INTO notice (text, place) VALUES (?1, ?2)");
    return true;
}

void UnreadNotices::confirm(const Notice& notice) {
    if (std::erase(notices_, notice) > 0) {
        write(notice, "DELETE FROM notice WHERE text = ?1 AND place = ?2");
    }
}

void UnreadNotices::read() {
    std::error_code unknown;
    if (!std::filesystem::exists(file_, unknown)) {
        return;
    }
    try {
        Database database = open(file_);
        // A new row gets a rowid above those present, so this is the order of arrival.
        for (Statement row = database.query("SELECT text, place FROM notice ORDER BY rowid"); row.step();) {
            notices_.push_back({row.text(0), row.text(1)});
        }
    } catch (const DatabaseDamaged& error) {
        // It holds nothing but these notices; kept damaged, it would hold no new one either.
        std::cerr << "Plenvik: Die Hinweise in " << file_ << " sind beschädigt und beginnen neu ("
                  << error.what() << ").\n";
        // The database was closed as the try block was left. Rows read before the damage showed
        // stay in the list.
        std::filesystem::remove(file_, unknown);
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: Die Hinweise aus " << file_ << " lassen sich nicht lesen (" << error.what()
                  << ").\n";
    }
}

void UnreadNotices::write(const Notice& notice, const char* sql) {
    try {
        open(file_).execute(sql, notice.text, notice.place);
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: Der Hinweis \"" << notice.text << "\" lässt sich nicht in " << file_
                  << " festhalten (" << error.what() << ").\n";
    }
}

}  // namespace plenvik
