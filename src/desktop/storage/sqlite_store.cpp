#include "desktop/storage/sqlite_store.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "database/aside.h"
#include "database/database.h"
#include "database/files.h"
#include "desktop/storage/causes.h"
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

/// Some damage only hides rows. The game would take the rest for the whole, and save it over them. A record
/// that is no table, such as a view, reads but can never be saved into: such a file is no stored game either.
void check_integrity(Database& database, const std::filesystem::path& file) {
    Statement verdict = database.query("PRAGMA integrity_check");
    if (!verdict.step() || verdict.text(0) != "ok") {
        throw DatabaseError(DatabaseError::Kind::damaged, file, "integrity check failed");
    }
    if (Statement record = database.query("SELECT type FROM sqlite_schema WHERE name = 'record'");
        record.step() && record.text(0) != "table") {
        throw DatabaseError(DatabaseError::Kind::damaged, file,
                            "record is a " + record.text(0) + ", not a table");
    }
}

/// Whether the file read without its journals holds a whole game.
bool loads_whole_alone(const std::filesystem::path& file) {
    try {
        Database look(file, std::chrono::milliseconds(0), Database::Opening::alone);
        check_integrity(look, file);
        return !read_record(look).empty();
    } catch (const std::exception&) {
        return false;
    }
}

/// The journals that lie beside a copy, as the player finds them: empty where there are none.
std::string journals_beside(const std::filesystem::path& copy) {
    std::string names;
    for (const std::string& journal : KeptCopies::journals_kept(copy)) {
        names += (names.empty() ? "" : " und ") + journal;
    }
    return names.empty() ? names : " (daneben " + names + ")";
}

/// A damaged file that cannot be moved aside, and so stays where it is.
class StaysDamaged : public std::system_error {
public:
    explicit StaysDamaged(std::error_code cause) : std::system_error(cause, "damaged, and not moved aside") {}
};

/// Runs `access`; if it finds the file damaged, moves that aside and runs it once more. Returns where the
/// damaged file went, if anywhere.
template <typename Access>
std::filesystem::path past_damage(const std::filesystem::path& file, Access access) {
    try {
        access();
        return {};
    } catch (const DatabaseError& error) {
        if (error.kind() != DatabaseError::Kind::damaged) {
            throw;
        }
        std::filesystem::path aside;
        try {
            aside = move_aside(file);
        } catch (const DatabaseError& cannot) {
            throw StaysDamaged(cannot.cause());
        }
        access();
        return aside;
    }
}

/// Someone put a game in place of the one that this run could not read.
class GameNotLoaded : public std::runtime_error {
public:
    GameNotLoaded()
        : std::runtime_error(
              "in der Datei liegt jetzt ein anderer Spielstand, den Plenvik nicht geladen hat") {}
};

/// plenvik.db is a link into a folder that is not there, a drive not mounted say: no game can be saved there
/// until it is.
class LinksIntoNoFolder : public std::runtime_error {
public:
    LinksIntoNoFolder(const std::filesystem::path& as_named, const std::filesystem::path& file)
        : std::runtime_error(as_named.filename().string() + " verweist in den Ordner " +
                             file.parent_path().string() +
                             ", den es nicht gibt. Lege ihn an, oder entferne den " + "Verweis " +
                             as_named.filename().string()) {}
};

/// Why a save failed, in a few words for the player that follow "denn"; the details go to standard error.
/// `folder` is what the folder is called: where it is not shown below, it has to say whose it is.
std::string in_words(const std::exception& error, const std::filesystem::path& file,
                     std::string_view folder = "der Ordner") {
    if (dynamic_cast<const GameNotLoaded*>(&error) != nullptr ||
        dynamic_cast<const LinksIntoNoFolder*>(&error) != nullptr) {
        return error.what();
    }
    if (dynamic_cast<const StoreInUse*>(&error) != nullptr) {
        return "ein zweites Plenvik benutzt ihn";
    }
    return why_not_saved(error, file, folder);
}

/// Why the record could not be loaded at the start, in a few words for the player that follow "denn".
std::string why_not_loaded(const std::exception& error) {
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error);
        database != nullptr && database->kind() == DatabaseError::Kind::busy) {
        return "ein anderes Programm sperrt ihn";
    }
    return why_not_read(error);
}

bool same_bytes(const std::filesystem::path& one, const std::filesystem::path& other) {
    std::error_code unknown;
    if (std::filesystem::file_size(one, unknown) != std::filesystem::file_size(other, unknown) || unknown) {
        return false;
    }
    try {
        return read_whole(one) == read_whole(other);
    } catch (const std::exception&) {
        return false;
    }
}

/// The end of every notice of a copy: the player is to find it, and each journal kept with it, by its name in
/// the folder shown below.
std::string where_it_lies(const std::filesystem::path& copy) {
    return " als " + KeptCopies::names_kept(copy) + " in diesem Ordner:";
}

/// The end of every notice of a stored game that is left as it was found, up to the folder shown below.
std::string stays_where_it_is(std::string_view until) {
    return std::string(" ").append(until).append(
        " bleibt der Spielstand unverändert, und es wird nichts gespeichert. Er liegt in diesem Ordner:");
}

}  // namespace

StoreInUse::StoreInUse() : std::runtime_error("Plenvik läuft bereits.") {}

const SqliteStore::Telling SqliteStore::damaged_now{
    "Der Spielstand war beschädigt, deshalb beginnst du mit einem neuen.",
    "Der alte Spielstand liegt unverändert"};
const SqliteStore::Telling SqliteStore::journal_not_fitting{
    "Neben dem Spielstand lag eine Datei, die nicht zu ihm gehörte, deshalb beginnst du mit einem neuen.",
    "Der alte Spielstand liegt unverändert"};
const SqliteStore::Telling SqliteStore::damaged_in_play{
    "Die Datei des Spielstands wurde während des Spiels beschädigt. Dein Spiel geht weiter und wird neu "
    "gespeichert.",
    "Die beschädigte Datei liegt unverändert"};
const SqliteStore::Telling SqliteStore::read_in_part_now{
    "Der Spielstand ließ sich nur zum Teil lesen. Was sich nicht lesen ließ, steht wieder auf dem "
    "Anfangswert.",
    "Eine unveränderte Kopie des Spielstands liegt"};
const SqliteStore::Telling SqliteStore::none_read_now{
    "Vom Spielstand ließ sich nichts lesen, deshalb beginnst du mit einem neuen.",
    "Eine unveränderte Kopie des Spielstands liegt"};
const SqliteStore::Telling SqliteStore::put_in_place{
    "Während des Spiels wurde ein anderer Spielstand an die Stelle deines Spielstands gelegt. Dein Spiel "
    "geht "
    "weiter und wird gespeichert.",
    "Der andere Spielstand liegt unverändert"};
const SqliteStore::Telling SqliteStore::kept_earlier{
    "Ein früherer Spielstand war beschädigt oder ließ sich nur zum Teil lesen.",
    "Der frühere Spielstand liegt unverändert"};

SqliteStore::SqliteStore(const std::filesystem::path& folder)
    : as_named_(folder / "plenvik.db"), file_(as_named_), lock_(folder), kept_(file_, as_named_) {
    std::filesystem::path moved;
    try {
        claim_folder();
        resolve();
        tidy_aside(file_);
        kept_.take_over_earlier_oks();
        moved = past_damage(file_, [this] { read(); });
    } catch (const StoreInUse&) {
        throw;
    } catch (const std::exception& error) {
        cannot_read(error);
    }
    for (const std::filesystem::path& copy : kept_.unconfirmed()) {
        const Telling& now = journal_does_not_fit_ ? journal_not_fitting : damaged_now;
        if (copy == moved) {
            report_kept(copy, now);
            tell_of_copy(copy, now);
        } else if (same_bytes(copy, file_)) {
            found_again_.push_back(copy);
        } else {
            tell_of_copy(copy, kept_earlier);
        }
    }
}

/// Once, as SQLite would follow the links: a second resolving could find another file.
void SqliteStore::resolve() {
    file_ = DatabaseFile(as_named_).path();
    kept_ = KeptCopies(file_, as_named_);
}

void SqliteStore::check_not_in_use(const std::filesystem::path& folder) {
    try {
        if (!FileLock(folder).try_lock()) {
            throw StoreInUse();
        }
    } catch (const DatabaseError&) {
        // No folder yet, or one that may not be entered: the constructor deals with both.
    }
}

Record SqliteStore::load() {
    return saved_;
}

void SqliteStore::flush(const Record& record) {
    // A game found again that this run took whole after all: its copy is still one kept earlier.
    for (const std::filesystem::path& copy : std::exchange(found_again_, {})) {
        tell_of_copy(copy, kept_earlier);
    }
    if ((record == saved_ && trouble_.empty()) || load_failed_) {
        return;
    }
    try {
        claim_folder();
        // A save finds its file anew: one that is gone has nothing left to copy.
        if (keep_found_ && leads_to_a_file(file_)) {
            tell_of_copy(copy_found(*found_telling_), *found_telling_);
        }
        keep_found_ = false;
        if (const std::filesystem::path moved = past_damage(file_, [&] { write(record); }); !moved.empty()) {
            report_kept(moved, damaged_in_play);
            tell_of_copy(moved, damaged_in_play);
        }
        saved_ = record;
        trouble_.clear();
    } catch (const std::exception& error) {
        report_trouble("lässt sich zurzeit nicht speichern", error);
    }
}

void SqliteStore::keep_aside(Taken taken) {
    if (!saved_.empty()) {
        keep_found(taken == Taken::nothing ? none_read_now : read_in_part_now);
    }
}

std::optional<Notice> SqliteStore::next_notice() {
    while (!notices_.empty()) {
        Notice notice = std::move(notices_.front());
        notices_.pop_front();
        std::error_code unknown;
        if (notice.copy.empty() || (std::filesystem::is_regular_file(notice.copy, unknown) &&
                                    !KeptCopies::is_confirmed(notice.copy))) {
            return notice;
        }
    }
    return std::nullopt;
}

std::vector<Notice> SqliteStore::take_notices() {
    std::vector<Notice> notices;
    while (std::optional<Notice> notice = next_notice()) {
        notices.push_back(std::move(*notice));
    }
    return notices;
}

bool SqliteStore::confirm(const Notice& notice) {
    return notice.copy.empty() || KeptCopies::confirm(notice.copy);
}

void SqliteStore::keep_found(const Telling& telling) {
    if (std::exchange(found_kept_, true)) {
        return;
    }
    keep_found_ = true;
    found_telling_ = &telling;
    try {
        tell_of_copy(copy_found(telling), telling);
    } catch (const std::exception& error) {
        // Each flush tries again, and saves nothing until a copy is made.
        notices_.push_back(
            {"Der Spielstand ließ sich nicht ganz lesen. Bevor Plenvik ihn ersetzt, legt es "
             "eine unveränderte Kopie davon an, doch das gelingt nicht, denn " +
                 in_words(error, file_) + ". Plenvik versucht es bei jedem Speichern wieder." +
                 stays_where_it_is("Bis eine Kopie gelingt,"),
             file_.parent_path().string()});
    }
}

/// The file as it is now, copied aside: by this run, or by one that ended before it saved, which found the
/// same record. So a game found again gets no second copy, and its notice no second OK.
std::filesystem::path SqliteStore::copy_found(const Telling& telling) {
    for (const std::filesystem::path& copy : copies_of(file_)) {
        if (same_bytes(copy, file_)) {
            keep_found_ = false;
            return copy;
        }
    }
    std::filesystem::path copy = copy_aside(file_);
    keep_found_ = false;
    report_kept(copy, telling);
    return copy;
}

/// As its notice tells it, with the whole path in place of the folder shown below.
void SqliteStore::report_kept(const std::filesystem::path& copy, const Telling& telling) {
    std::cerr << "Plenvik: " << telling.what_happened << ' ' << telling.it_lies << " als " << copy
              << journals_beside(copy) << ".\n";
}

void SqliteStore::tell_of_copy(const std::filesystem::path& copy, const Telling& telling) {
    if (KeptCopies::is_confirmed(copy) || !told_.insert(copy).second) {
        return;
    }
    std::string text = telling.what_happened;
    if (const std::string why = KeptCopies::why_an_ok_would_be_lost(copy); !why.empty()) {
        text += " Dein OK lässt sich nicht speichern, denn " + why +
                ". Deshalb kommt dieser Hinweis beim nächsten Start wieder.";
    }
    text += std::string(" ") + telling.it_lies + where_it_lies(copy);
    notices_.push_back({std::move(text), copy.parent_path().string(), copy});
}

void SqliteStore::claim_folder() {
    if (lock_.held()) {
        return;
    }
    // Without the lock, anyone may have saved a game here: a save finds out whether it is still this run's.
    create_private_folder(file_.parent_path());
    if (!lock_.try_lock()) {
        throw StoreInUse();
    }
}

void SqliteStore::cannot_read(const std::exception& error) {
    report_trouble("lässt sich nicht laden und bleibt unverändert", error);
    const std::string folder = file_.parent_path().string();
    if (is_too_long(error)) {
        // No start helps here, and there may be no game at all.
        notices_.push_back({leads_to_a_file(file_)
                                ? "Der Spielstand lässt sich nicht laden, denn " + why_not_read(error) + '.' +
                                      stays_where_it_is("Solange sein Pfad so lang ist,")
                                : "Plenvik kann keinen Spielstand speichern, denn " + why_not_read(error) +
                                      ". Der Spielstand gehört in diesen Ordner:",
                            folder});
        return;
    }
    if (dynamic_cast<const LinksIntoNoFolder*>(&error) != nullptr) {
        notices_.push_back({"Plenvik kann keinen Spielstand speichern, denn " + std::string(error.what()) +
                                ". Der Verweis liegt in diesem Ordner:",
                            as_named_.parent_path().string()});
        return;
    }
    // Where there is no file, this run saves once it can, and there is no game to lose.
    std::error_code unknown;
    const std::filesystem::file_status found = std::filesystem::symlink_status(file_, unknown);
    if (!std::filesystem::exists(found) && (!unknown || unknown == std::errc::no_such_file_or_directory)) {
        return;
    }
    if (dynamic_cast<const StaysDamaged*>(&error) != nullptr) {
        // A damaged file is moved aside once it can be, and then this run saves.
        notices_.push_back(
            {"Der Spielstand ist beschädigt. Plenvik würde ihn umbenennen und mit einem neuen "
             "beginnen, doch das gelingt nicht, denn " +
                 in_words(error, file_) + ". Plenvik versucht es bei jedem Speichern wieder." +
                 stays_where_it_is("Bis es gelingt,"),
             folder});
        return;
    }
    // Nothing in this run can tell whether the game would load now: it is left alone until the next start.
    load_failed_ = true;
    trouble_ = "Der Spielstand wird nicht gespeichert, denn er ließ sich beim Start nicht laden.";
    notices_.push_back(
        {"Der Spielstand lässt sich nicht laden, denn " + why_not_loaded(error) +
             ". Er bleibt unverändert, und bis du Plenvik beendest, spielst du ein neues Spiel, "
             "das nicht gespeichert wird. Der nächste Start versucht wieder, ihn zu laden. Er "
             "liegt in diesem Ordner:",
         folder});
}

void SqliteStore::check_folder_is_there() const {
    std::error_code unknown;
    if (file_ != as_named_ && !std::filesystem::is_directory(file_.parent_path(), unknown)) {
        throw LinksIntoNoFolder(as_named_, file_);
    }
}

void SqliteStore::read() {
    refuse_too_long(file_);
    check_folder_is_there();
    if (!leads_to_a_file(file_)) {
        return;
    }
    bool rows_not_taken = false;
    try {
        // Read as it was found, with what its journals hold, and with no byte of either changed.
        Database look(file_, patience_at_start, Database::Opening::to_look);
        check_integrity(look, file_);
        rows_not_taken = read_record(look).empty() && holds_rows(look);
    } catch (const DatabaseError& error) {
        if (error.kind() != DatabaseError::Kind::damaged) {
            throw;
        }
        // Where the game alone is whole, it is the journal beside it that does not fit, as another's would
        // not.
        journal_does_not_fit_ = journal_beside(file_) && loads_whole_alone(file_);
        throw;
    }
    // Rows of which none could be taken would pass for no game at all, and the first save would go over them.
    // Not known to load whole, they are kept as the bytes found, journals and all, before SQLite may write a
    // journal into the file or remove it.
    if (rows_not_taken) {
        keep_found(none_read_now);
        return;
    }
    // Known whole: now SQLite may write its journal into it. This takes the file's lock, as the look does
    // not.
    Database database(file_, patience_at_start);
    saved_ = read_record(database);
    if (!saved_.empty()) {
        ours_ = stamp();
    }
}

void SqliteStore::write(const Record& record) {
    refuse_too_long(file_);
    check_folder_is_there();
    // A game that this run has not loaded or saved as it is now, or one beside which a journal has come that
    // no save of this run left, is looked at first: opened to write, it would take that journal in.
    if (const std::optional<Stamp> found = stamp(); found && (found != ours_ || journal_beside(file_))) {
        Database look(file_, patience_in_play, Database::Opening::to_look);
        check_integrity(look, file_);
        if (const Record there = read_record(look); !there.empty() && !is_ours(*found, there)) {
            if (!ours_) {
                throw GameNotLoaded();
            }
            // Another game was put in its place during play: it is kept as it was found before it is
            // replaced.
            const std::filesystem::path copy = copy_aside(file_);
            report_kept(copy, put_in_place);
            tell_of_copy(copy, put_in_place);
        }
    }
    {
        // A connection of its own for each write sees the file as it is now: writable again, deleted,
        // damaged. It keeps the rollback journal, because a write-ahead log cannot be opened on a read-only
        // disk.
        Database database(file_, patience_in_play);
        database.execute("PRAGMA synchronous = EXTRA");
        Transaction transaction(database);
        if (!ours_ && !read_record(database).empty()) {
            throw GameNotLoaded();
        }
        write_record(database, record);
        transaction.commit();
    }
    ours_ = stamp();
}

std::optional<SqliteStore::Stamp> SqliteStore::stamp() const {
    struct stat status {};
    if (stat(file_.c_str(), &status) != 0) {
        return std::nullopt;
    }
    constexpr std::intmax_t nanoseconds_a_second = 1'000'000'000;
    return Stamp{status.st_dev, status.st_ino, status.st_size,
                 status.st_mtim.tv_sec * nanoseconds_a_second + status.st_mtim.tv_nsec};
}

/// The file is the one that this run loaded or last saved, and holds what it left there: a save cut short by
/// a full disk, say, may have changed its bytes, but not its game.
bool SqliteStore::is_ours(const Stamp& found, const Record& found_record) const {
    return ours_ && found.is_of_the_same_file_as(*ours_) && found_record == saved_;
}

void SqliteStore::report_trouble(std::string_view consequence, const std::exception& cause) {
    if (trouble_.empty()) {
        std::cerr << "Plenvik: Der Spielstand " << file_ << ' ' << consequence << " (" << cause.what()
                  << ").\n";
    }
    // The plate shows no folder: it names whose folder it is.
    trouble_ = "Der Spielstand wird nicht gespeichert, denn " +
               in_words(cause, file_, "der Ordner des Spielstands") + ".";
}

}  // namespace plenvik
