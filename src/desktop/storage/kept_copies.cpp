#include "desktop/storage/kept_copies.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database.h"
#include "desktop/storage/causes.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A start may wait for a passing lock, as the stored game's does.
constexpr auto patience = 2s;

/// The number of a copy's name, or 0 if the name is not one of a copy of the file.
unsigned long number_of_copy(const std::string& name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 9 ||
        !std::ranges::all_of(name.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return std::stoul(name.substr(prefix.size()));
}

bool has_table(Database& database, const char* name) {
    return database.query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", name).step();
}

/// Ready to keep OKs in; a file of an earlier version gets the table that it lacks.
Database open_to_write(const fs::path& record) {
    check_path_length(record);
    Database database(record, patience);
    // The folder is synced after the journal goes, so that an OK survives a power cut.
    database.execute("PRAGMA synchronous = EXTRA");
    database.execute(
        "CREATE TABLE IF NOT EXISTS confirmed (name TEXT PRIMARY KEY, size INTEGER NOT NULL, "
        "modified INTEGER NOT NULL) WITHOUT ROWID");
    return database;
}

}  // namespace

std::vector<fs::path> copies_of(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".damaged-";
    std::vector<std::pair<unsigned long, fs::path>> copies;
    std::error_code unknown;
    for (fs::directory_iterator entry(file.parent_path(), unknown), end; !unknown && entry != end;
         entry.increment(unknown)) {
        const unsigned long number = number_of_copy(entry->path().filename().string(), prefix);
        std::error_code not_there;  // A link to nowhere is no copy, and ends no search.
        if (number > 0 && entry->is_regular_file(not_there)) {
            copies.emplace_back(number, entry->path());
        }
    }
    std::ranges::sort(copies);
    std::vector<fs::path> paths;
    paths.reserve(copies.size());
    for (auto& copy : copies) {
        paths.push_back(std::move(copy.second));
    }
    return paths;
}

KeptCopies::KeptCopies(const fs::path& file) : file_(file), record_(file.parent_path() / "hinweise.db") {}

std::vector<fs::path> KeptCopies::unconfirmed() const {
    std::vector<fs::path> copies = copies_of(file_);
    std::erase_if(copies, [this](const fs::path& copy) { return is_confirmed(copy); });
    return copies;
}

bool KeptCopies::is_confirmed(const fs::path& copy) const {
    const auto found = confirmed_.find(copy.filename().string());
    return found != confirmed_.end() && found->second == identity_of(copy);
}

void KeptCopies::confirm(const fs::path& copy) {
    const Identity identity = identity_of(copy);
    if (identity.size < 0) {
        return;  // Gone while its notice showed: there is nothing left to tell.
    }
    confirmed_[copy.filename().string()] = identity;
    try {
        write({copy});
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: Das OK zum Hinweis auf " << copy << " lässt sich nicht in " << record_
                  << " speichern (" << error.what() << "); der Hinweis kommt beim nächsten Start wieder.\n";
    }
}

std::string KeptCopies::why_an_ok_would_be_lost() const {
    try {
        Database database = open_to_write(record_);
        const Transaction trial(database);  // Rolled back: it only finds out whether a write goes through.
        database.execute("INSERT OR REPLACE INTO confirmed (name, size, modified) VALUES ('', 0, 0)");
        return {};
    } catch (const std::exception& error) {
        // SQLite refuses a file that it may not make as one that is not there.
        std::error_code unknown;
        if (!fs::exists(record_, unknown) &&
            faccessat(AT_FDCWD, record_.parent_path().c_str(), W_OK, AT_EACCESS) != 0) {
            return "der Ordner ist schreibgeschützt";
        }
        return why_not_written(error, "die Datei hinweise.db");
    }
}

KeptCopies::Identity KeptCopies::identity_of(const fs::path& copy) {
    struct stat status {};
    if (stat(copy.c_str(), &status) != 0) {
        return {};
    }
    constexpr std::int64_t nanoseconds_a_second = 1'000'000'000;
    return {status.st_size, status.st_mtim.tv_sec * nanoseconds_a_second + status.st_mtim.tv_nsec};
}

void KeptCopies::read() {
    std::error_code unknown;
    if (!fs::exists(record_, unknown)) {
        return;  // Before any OK, or lost: either way each copy is told.
    }
    try {
        check_path_length(record_);
        Database database(record_, patience);
        if (Statement verdict = database.query("PRAGMA quick_check");
            !verdict.step() || verdict.text(0) != "ok") {
            throw DatabaseDamaged("quick check failed");
        }
        if (!has_table(database, "confirmed")) {
            take_over_from_earlier_version(database);
            return;
        }
        for (Statement row = database.query("SELECT name, size, modified FROM confirmed"); row.step();) {
            confirmed_[row.text(0)] = {row.integer(1), row.integer(2)};
        }
    } catch (const DatabaseDamaged& error) {
        // Kept, it would take no OK either. Each copy is told once more, and its next OK is kept.
        std::cerr
            << "Plenvik: " << record_ << " ist beschädigt (" << error.what()
            << ") und wird neu angelegt; die Hinweise auf die aufbewahrten Spielstände kommen wieder.\n";
        confirmed_.clear();
        for (const std::string_view suffix : {journal::rollback, std::string_view()}) {
            fs::remove(record_.string() + std::string(suffix), unknown);
        }
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: " << record_ << " lässt sich nicht lesen (" << error.what()
                  << "); die Hinweise auf die aufbewahrten Spielstände kommen wieder.\n";
    }
}

/// An earlier version kept the notices not yet confirmed, with the name of their copy in the text. So every
/// copy that none of them names has had its OK.
void KeptCopies::take_over_from_earlier_version(Database& database) {
    std::vector<std::string> unread;
    if (has_table(database, "notice")) {
        for (Statement row = database.query("SELECT text FROM notice"); row.step();) {
            unread.push_back(row.text(0));
        }
    }
    std::vector<fs::path> told;
    for (const fs::path& copy : copies_of(file_)) {
        // Its texts said "als NAME erhalten".
        const std::string name = std::string(" ").append(copy.filename().string()).append(" ");
        if (std::ranges::none_of(
                unread, [&](const std::string& text) { return text.find(name) != std::string::npos; })) {
            confirmed_[copy.filename().string()] = identity_of(copy);
            told.push_back(copy);
        }
    }
    try {
        write(told);
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: " << record_
                  << " ist von einer früheren Version und lässt sich nicht umstellen (" << error.what()
                  << "); der nächste Start versucht es wieder.\n";
    }
}

void KeptCopies::write(const std::vector<fs::path>& copies) const {
    Database database = open_to_write(record_);
    Transaction transaction(database);
    for (const fs::path& copy : copies) {
        const Identity& identity = confirmed_.at(copy.filename().string());
        database.execute("INSERT OR REPLACE INTO confirmed (name, size, modified) VALUES (?1, ?2, ?3)",
                         copy.filename().string(), identity.size, identity.modified);
    }
    transaction.commit();
}

}  // namespace plenvik
