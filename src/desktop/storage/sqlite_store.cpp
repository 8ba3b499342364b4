#include "desktop/storage/sqlite_store.h"

#include <cerrno>
#include <chrono>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include "database/database.h"
#include "desktop/storage/data_folder.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;

// The start waits for a passing lock, such as a backup's. A takt does not: the next flush comes soon.
constexpr auto patience_at_start = 2s;
constexpr auto patience_in_play = 0s;

/// A table made by hand need not keep its keys apart. Which value of a key found twice is the game's cannot
/// be told, so it costs the key, as a value of another type does.
Record read_record(Database& database) {
    Record record;
    if (!database.query("SELECT 1 FROM sqlite_schema").step()) {
        return record;
    }
    std::set<std::string, std::less<>> seen;
    std::set<std::string, std::less<>> twice;
    for (Statement row = database.query("SELECT key, value FROM record"); row.step();) {
        std::string key = row.text(0);
        if (!seen.insert(key).second) {
            twice.insert(key);
        } else if (row.is_number(1)) {
            record.emplace(std::move(key), row.real(1));
        } else if (row.is_text(1)) {
            record.emplace(std::move(key), row.text(1));
        }
    }
    for (const std::string& key : twice) {
        record.erase(key);
    }
    return record;
}

/// Whether the table of the record has any row, taken or not.
bool holds_rows(Database& database) {
    return database.query("SELECT 1 FROM sqlite_schema WHERE name = 'record'").step() &&
           database.query("SELECT 1 FROM record").step();
}

void write_record(Database& database, const Record& record) {
    // The value column has no type, so that a text of digits stays a text.
    database.execute("CREATE TABLE IF NOT EXISTS record (key TEXT PRIMARY KEY, value) WITHOUT ROWID");
    database.execute("DELETE FROM record");
    for (const auto& entry : record) {
        const auto insert = [&](const auto& value) {
            database.execute("INSERT INTO record (key, value) VALUES (?1, ?2)", entry.first, value);
        };
        std::visit(insert, entry.second);
    }
}

/// Some damage only hides rows. The game would take the rest for the whole, and save it over them.
void check_integrity(Database& database) {
    Statement verdict = database.query("PRAGMA integrity_check");
    if (!verdict.step() || verdict.text(0) != "ok") {
        throw DatabaseDamaged("integrity check failed");
    }
}

/// Runs `access`; if it finds the file damaged, moves that aside and runs it once more. Returns where the
/// damaged file went, if anywhere.
template <typename Access>
std::filesystem::path past_damage(const std::filesystem::path& file, Access access) {
    try {
        access();
        return {};
    } catch (const DatabaseDamaged&) {
        std::filesystem::path aside = move_aside(file);
        std::cerr << "Plenvik: Die Datei des Spielstands ist beschädigt und heißt jetzt " << aside << ".\n";
        access();
        return aside;
    }
}

/// Someone put a game in place of the one that this run could not read.
class GameNotLoaded : public std::runtime_error {
public:
    GameNotLoaded() : std::runtime_error("in der Datei liegt ein Spiel, das nicht geladen wurde") {}
};

/// The errno that a failure comes down to, or 0.
int system_cause(const std::exception& error) {
    std::error_code cause;
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error)) {
        cause = database->cause();
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        cause = system->code();
    }
    const std::error_condition condition = cause.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : 0;
}

/// Why a save failed, in a few words for the player; the details go to standard error.
std::string in_words(const std::exception& error) {
    if (dynamic_cast<const GameNotLoaded*>(&error) != nullptr) {
        return error.what();
    }
    if (dynamic_cast<const StoreInUse*>(&error) != nullptr) {
        return "Plenvik läuft ein zweites Mal damit";
    }
    if (dynamic_cast<const DatabaseBusy*>(&error) != nullptr) {
        return "ein anderes Programm sperrt die Datei";
    }
    if (dynamic_cast<const DatabaseRefused*>(&error) != nullptr) {
        return "die Datei lehnt das Schreiben ab";
    }
    switch (system_cause(error)) {
        case ENOSPC:
        case EDQUOT:
            return "der Datenträger ist voll";
        case EROFS:
        case EACCES:
        case EPERM:
            return "der Spielstand ist schreibgeschützt";
        default:
            return "die Datei lässt sich nicht schreiben";
    }
}

}  // namespace

StoreInUse::StoreInUse() : std::runtime_error("Plenvik läuft bereits mit diesem Spielstand.") {}

SqliteStore::SqliteStore(const std::filesystem::path& folder)
    : file_(folder / "plenvik.db"), lock_(folder), unread_(folder), notices_(unread_.all()) {
    try {
        claim_folder();
        if (const auto aside = past_damage(file_, [this] { read(); }); !aside.empty()) {
            tell_where_kept("Die Datei des Spielstands war beschädigt; ein neues Spiel beginnt. Sie bleibt",
                            aside);
        }
    } catch (const StoreInUse&) {
        throw;
    } catch (const DatabaseBusy& error) {
        cannot_read(error, "Ein anderes Programm sperrt den Spielstand.");
    } catch (const DatabaseNotAFile& error) {  // Such as a named pipe, which is never opened.
        report_trouble("ist keine normale Datei; gespeichert wird vorerst nicht", error);
        notices_.push_back({"Der Spielstand wird nicht gespeichert, denn " +
                                error.file().filename().string() +
                                " ist keine normale Datei. Räume sie beiseite, dann beginnt ein neuer "
                                "Spielstand. Sie liegt im Ordner:",
                            file_.parent_path().string()});
    } catch (const std::exception& error) {
        cannot_read(error, "Der Spielstand lässt sich nicht lesen.");
    }
}

void SqliteStore::check_not_in_use(const std::filesystem::path& folder) {
    try {
        if (!FileLock(folder).try_lock()) {
            throw StoreInUse();
        }
    } catch (const std::system_error&) {
        // No folder yet, or one that may not be entered: the constructor deals with both.
    }
}

Record SqliteStore::load() {
    return saved_;
}

void SqliteStore::flush(const Record& record) {
    if (record == saved_ && trouble_.empty()) {
        return;
    }
    try {
        claim_folder();
        if (keep_found_ && std::filesystem::exists(file_)) {
            write_keeping_found(record);
        } else {
            past_damage(file_, [&] { write(record); });
        }
        keep_found_ = false;
        saved_ = record;
        trouble_.clear();
    } catch (const std::exception& error) {
        report_trouble("lässt sich zurzeit nicht speichern", error);
    }
}

void SqliteStore::keep_aside() {
    if (!saved_.empty()) {
        keep_found();
    }
}

void SqliteStore::keep_found() {
    if (std::exchange(keep_found_, true)) {
        return;
    }
    // The copy is made at the next flush that writes, and takes the first free name then, as now.
    tell_where_kept(
        "Der Spielstand ließ sich nicht ganz lesen; was fehlte, beginnt neu. Er bleibt, wie er war,",
        name_aside(file_));
}

void SqliteStore::tell_where_kept(std::string_view what_happened, const std::filesystem::path& aside) {
    const Notice notice{
        std::string(what_happened) + " als " + aside.filename().string() + " erhalten, im Ordner:",
        aside.parent_path().string()};
    // A run that ended before this notice's OK may have told it already: a game not taken whole is found
    // again and named by the same copy, since it is copied only at the first save.
    if (unread_.add(notice)) {
        notices_.push_back(notice);
    }
}

void SqliteStore::claim_folder() {
    if (lock_.held()) {
        return;
    }
    may_replace_ = false;  // Without the lock, anyone may have saved a game here.
    create_private_folder(file_.parent_path());
    if (!lock_.try_lock()) {
        throw StoreInUse();
    }
}

void SqliteStore::cannot_read(const std::exception& error, std::string_view reason) {
    report_trouble("ist nicht zugänglich; ein vorhandener bleibt unberührt, gespeichert wird vorerst nicht",
                   error);
    // Where there is no file, this run saves once it can, and there is no game to lose.
    std::error_code unknown;
    if (std::filesystem::exists(file_, unknown) || unknown) {
        notices_.push_back({"Dieses Spiel wird nicht gespeichert: " + std::string(reason), ""});
    }
}

/// A move would leave no game in place should the write fail and the run end. A copy whose write failed goes
/// again, so that the next try makes the one copy anew.
void SqliteStore::write_keeping_found(const Record& record) {
    const std::filesystem::path copy = copy_aside(file_);
    try {
        past_damage(file_, [&] { write(record); });
    } catch (const std::exception&) {
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
        throw;
    }
    std::cerr << "Plenvik: Der Spielstand ließ sich nicht ganz lesen; so, wie er war, heißt er jetzt " << copy
              << ".\n";
}

void SqliteStore::read() {
    if (!std::filesystem::exists(file_)) {
        return;
    }
    Database database(file_, patience_at_start);
    check_integrity(database);
    saved_ = read_record(database);
    may_replace_ = !saved_.empty();
    // Rows of which none could be taken would pass for no game at all, and the first save would go over them.
    if (saved_.empty() && holds_rows(database)) {
        keep_found();
    }
}

void SqliteStore::write(const Record& record) {
    // A connection of its own for each write sees the file as it is now: writable again, deleted, damaged.
    // It keeps the rollback journal, because a write-ahead log cannot be opened on a read-only disk.
    Database database(file_, patience_in_play);
    database.execute("PRAGMA synchronous = EXTRA");
    Transaction transaction(database);
    if (!may_replace_ && !read_record(database).empty()) {
        throw GameNotLoaded();
    }
    may_replace_ = true;
    write_record(database, record);
    transaction.commit();
}

void SqliteStore::report_trouble(std::string_view consequence, const std::exception& cause) {
    if (trouble_.empty()) {
        std::cerr << "Plenvik: Der Spielstand " << file_ << ' ' << consequence << " (" << cause.what()
                  << ").\n";
    }
    trouble_ = "Das Spiel wird nicht gespeichert: " + in_words(cause) + ".";
}

}  // namespace plenvik
