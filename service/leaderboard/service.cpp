#include "leaderboard/service.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "database/aside.h"
#include "database/bytes_kept.h"
#include "database/database_file.h"
#include "database/descriptor.h"
#include "database/files.h"
#include "database/wal.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/text.h"
#include "shell/maskierte_zahl.h"

namespace plenvik::leaderboard {
std::filesystem::path key_file_beside(const std::filesystem::path& database_file) {
    std::filesystem::path key_file = database_file;
    return key_file += ".key";
}

namespace {

constexpr std::size_t longest_target = 1024;
// As high as the game's counters go, so that no game is ever refused for having played too well.
constexpr std::int64_t largest_number = hoechster_stand;

struct PageRequest {
    std::string id;
    Player asker;
    std::int64_t page = 0;
};

/// A whole number in decimal digits. A fraction is refused rather than cut off, which would store another
/// total than the one sent.
std::optional<std::int64_t> parse_number(std::string_view text) {
    const char* end = text.data() + text.size();
    std::int64_t number = -1;
    const bool starts_with_digit = !text.empty() && text.front() >= '0' && text.front() <= '9';
    const auto [read_to, fault] = std::from_chars(text.data(), end, number);
    if (starts_with_digit && read_to == end && fault == std::errc() && number <= largest_number) {
        return number;
    }
    return std::nullopt;
}

/// `rl_rang` is not looked at. It only echoes an earlier reply, and a bad one must not lock the player out.
std::optional<PageRequest> parse_page_request(const IdKey& key, Variables variables) {
    const std::string& id = variables["kundenid"];
    const auto coins = parse_number(variables["rl_coins"]);
    const auto titan = parse_number(variables["rl_titan"]);
    const auto latinum = parse_number(variables["rl_latinum"]);
    const auto page = parse_number(variables["rl_pages"]);
    if (!is_customer_id(id) || !coins || !titan || !latinum || !page) {
        return std::nullopt;
    }
    // A name holds its player's id, so it is cut before it is stored.
    return PageRequest{
        id,
        {hash_customer_id(key, id), published_name(variables["rl_name"]), {*coins, *titan, *latinum}},
        *page};
}

std::string row_fields(const Row& row, const PageRequest& request) {
    const auto& [id_hash, name, totals] = row.player;
    const std::string id = id_hash == request.asker.id_hash ? request.id : "";
    return std::to_string(row.rank) + ';' + name + ';' + std::to_string(totals.latinum) + ';' +
           std::to_string(totals.titan) + ';' + id + ';' + coins_text(totals.coins) + ';';
}

Reply reply_with(std::string_view daten) {
    return {Status::ok, "daten=" + url_encode(daten)};
}

/// Says that the rows are safe, and how to reach them again.
[[noreturn]] void refuse(const std::filesystem::path& database_file, const std::filesystem::path& key_file,
                         KeyRefused::Reason reason) {
    using enum KeyRefused::Reason;
    const std::string key = key_file.string();
    const std::string cause =
        reason == other_key ? " was made with another key than the one in " + key
        : reason == key_missing
            ? " was made with a key that " + key + " should hold, but there is no such file"
            : " holds rows but no check of their key, and there is no " + key +
                  ", so the key of its rows is unknown";
    const std::string cost =
        reason == rows_without_check
            ? " --new-key makes a new key all the same, and gives every player whose row lies under the lost "
              "one a second row: use it only if there is no backup, or if the rows were stored under the "
              "plain hash of earlier versions."
            : "";
    throw KeyRefused(
        reason, database_file.string() + cause + ". Nothing was changed: put the key's backup at " + key +
                    ", or name it with --key-file, and its players reach their rows again." + cost);
}

/// A lock that another service holds, or a file that cannot be written, would fail its requests later.
void serve_alone(FileLock& lock, const DatabaseFile& database) {
    const std::string name = database.path().string();
    try {
        if (!lock.try_lock()) {
            throw DatabaseInUse(name +
                                " is served by another process already. Two services on one database "
                                "would fail each other's requests, so this one does not start. Nothing "
                                "was changed.");
        }
    } catch (const DatabaseError& error) {
        if (error.cause() == std::errc::read_only_file_system ||
            error.cause() == std::errc::permission_denied) {
            throw DatabaseNotWritable(
                error.file(),
                "cannot open " + name + ": " + error.cause().message() + ". Nothing was changed.",
                error.cause());
        }
        // The name that SQLite would open, which a link may have led elsewhere.
        throw DatabaseError(error.kind(), error.file(),
                            "cannot open " + name + ": " + error.cause().message(), error.cause());
    }
}

void check_writable(const std::filesystem::path& file) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const std::error_code cause(errno, std::generic_category());
    if (descriptor < 0) {
        throw DatabaseNotWritable(file,
                                  "cannot write " + file.string() + ": " + cause.message() +
                                      ", so no row could be stored. Nothing was changed.",
                                  cause);
    }
    close(descriptor);
}

/// SQLite makes the journals where they are missing, beside the database. The database is told of first.
void check_writable_files(const DatabaseFile& database) {
    bool all_there = true;
    const std::vector<std::filesystem::path> parts = database.parts();
    std::for_each(parts.rbegin(), parts.rend(), [&](const std::filesystem::path& file) {
        if (lies_there(file)) {
            check_writable(file);
        } else {
            all_there = all_there && file == database.with(journal::rollback);  // WAL needs none.
        }
    });
    // As the effective user, who is the one to write there.
    if (!all_there && faccessat(AT_FDCWD, database.folder().c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const std::error_code cause(errno, std::generic_category());
        throw DatabaseNotWritable(database.folder(),
                                  "cannot write in " + database.folder().string() + ": " + cause.message() +
                                      ", where the journals of " + database.path().filename().string() +
                                      " must be made. Nothing was changed.",
                                  cause);
    }
}

/// A start needs room for the log's index and a few pages of the log, which the first requests write. With
/// less, it would say it listens and then fail every request.
constexpr std::uint64_t room_to_start = std::uint64_t{64} * 1024;

void check_room(const DatabaseFile& database) {
    struct statvfs disk {};
    if (statvfs(database.folder().c_str(), &disk) != 0) {
        return;  // Then the writes will tell.
    }
    const std::uint64_t free = std::uint64_t{disk.f_bavail} * disk.f_frsize;
    if (free < room_to_start) {
        throw DatabaseError(DatabaseError::Kind::full_disk, database.folder(),
                            "the disk is full: " + std::to_string(free / 1024) + " KiB are free in " +
                                database.folder().string() + ", and the service needs " +
                                std::to_string(room_to_start / 1024) + " KiB to store rows. Make room there",
                            std::make_error_code(std::errc::no_space_on_device));
    }
}

/// Another key's check is another hash, which differs from this key's in nearly every one of its digits. One
/// that differs in a few, or is no hash at all, is this key's check damaged in the file.
bool is_damaged_check(std::string_view kept, std::string_view expected) {
    constexpr std::size_t most_digits_damaged = 8;
    const bool all_hexadecimal =
        std::ranges::all_of(kept, [](char digit) { return std::isxdigit(digit) != 0; });
    if (kept.size() != expected.size() || !all_hexadecimal) {
        return true;
    }
    std::size_t differing = 0;
    for (std::size_t at = 0; at < kept.size(); ++at) {
        differing += kept[at] == expected[at] ? 0 : 1;
    }
    return differing <= most_digits_damaged;
}

[[noreturn]] void refuse_a_damaged_check(const std::filesystem::path& named,
                                         const std::filesystem::path& key_file) {
    throw DatabaseError(
        DatabaseError::Kind::damaged, named,
        "it is damaged: the check of its key, which it keeps, is the check of the key in " +
            key_file.string() +
            " with a few bytes changed, where another key's would differ throughout, so the key "
            "is the right one. Put a backup of it back; or keep its rows by removing the check, "
            "with sqlite3 " +
            named.string() + " 'DELETE FROM key_check', and the next start keeps it anew");
}

/// Decided before the database is opened to write. A new key only where no row can be stored under another:
/// in a new database, or on the operator's word. A database from before the check takes the key there is.
/// None where a key is to be made.
std::optional<IdKey> key_of(const DatabaseFile& database, const std::filesystem::path& named,
                            const std::filesystem::path& key_file, NewKey new_key) {
    const std::optional<IdKey> key = read_key(key_file);
    const Contents contents = Ranking::look_into(database);
    if (contents.key_check) {
        if (key && *contents.key_check != key_check(*key) &&
            is_damaged_check(*contents.key_check, key_check(*key))) {
            refuse_a_damaged_check(named, key_file);
        }
        if (!key || *contents.key_check != key_check(*key)) {
            refuse(named, key_file, key ? KeyRefused::Reason::other_key : KeyRefused::Reason::key_missing);
        }
        return key;
    }
    if (!key && contents.has_rows && new_key == NewKey::refused) {
        refuse(named, key_file, KeyRefused::Reason::rows_without_check);
    }
    return key;
}

/// SQLite would take a key file that is, by any name, the database or one of its journals, for its own, and
/// remove it at the clean stop, and every player would be locked out. Beside a link to the database, a later
/// start would take it for a journal left there, and bid the operator move it in place of the log.
void refuse_key_file_of_the_database(const DatabaseFile& database, const std::filesystem::path& named,
                                     const std::filesystem::path& key_file) {
    std::error_code unknown;
    const std::filesystem::path key =
        std::filesystem::weakly_canonical(std::filesystem::absolute(key_file), unknown);
    struct stat key_status {};
    const bool key_there = stat(key_file.c_str(), &key_status) == 0;
    for (const std::filesystem::path& part : database.parts()) {
        struct stat part_status {};
        const bool same_file = key_there && stat(part.c_str(), &part_status) == 0 &&
                               part_status.st_dev == key_status.st_dev &&
                               part_status.st_ino == key_status.st_ino;
        if (same_file || key == part) {
            throw KeyFileUnusable(
                KeyFileUnusable::Fault::not_a_key,
                key_file.string() + ", named as the key file, is " +
                    (part == database.path() ? "the database itself" : "the database's journal") +
                    (key == part ? "" : " " + part.string()) +
                    ", which SQLite takes for its own. Name a key file of its own with --key-file");
        }
    }
    for (const auto& [suffix, beside_link] : database.journals_beside(named)) {
        if (key == beside_link) {
            throw KeyFileUnusable(KeyFileUnusable::Fault::not_a_key,
                                  key_file.string() + ", named as the key file, is where a journal of " +
                                      std::filesystem::absolute(named).string() +
                                      " would lie, which a later start would take for a journal left beside "
                                      "the link and refuse. Name a key file of its own with --key-file");
        }
    }
}

bool holds_nothing(const std::filesystem::path& file) {
    std::error_code missing;
    const auto size = std::filesystem::file_size(file, missing);
    return missing || size == 0;
}

/// SQLite's own rule: a rollback journal whose header begins with a zero byte holds no edit to play back, as
/// one does that a kill leaves before the header is written, or once the edit has ended.
bool holds_an_edit(const std::filesystem::path& journal) {
    if (!lies_there(journal)) {
        return false;
    }
    const Descriptor reading = open_to_read(journal);
    char first = 0;
    return pread(reading.get(), &first, 1, 0) == 1 && first != 0;
}

/// A journal of a database that is gone, or was emptied, would be laid over the new one that SQLite makes.
/// The lock has made the file where it was gone, so that either is an empty file here.
void refuse_orphan_journals(const DatabaseFile& database, const WalReading& wal) {
    if (!holds_nothing(database.path())) {
        return;
    }
    const std::filesystem::path rollback = database.with(journal::rollback);
    const bool wal_holds = wal.transactions_read + wal.transactions_passed_over > 0;
    if (wal_holds || holds_an_edit(rollback)) {
        const std::string journal = (wal_holds ? database.with(journal::wal) : rollback).string();
        throw JournalRefused(
            journal + " holds writes of a database, but " + database.path().string() +
            " is empty, so the journal belongs to a database that is gone. Put that database back "
            "beside it, or move the journal away to begin a new board");
    }
}

/// SQLite writes a rollback journal only in rollback mode, and a log only once it has switched to write-ahead
/// logging, ending the journal first: so a journal that holds an edit beside a log is another database's,
/// which SQLite would lay over this one and then remove.
void refuse_a_journal_beside_a_log(const DatabaseFile& database) {
    const std::filesystem::path rollback = database.with(journal::rollback);
    const std::filesystem::path log = database.with(journal::wal);
    if (lies_there(log) && holds_an_edit(rollback)) {
        throw JournalRefused(rollback.string() + " holds an edit of a database in rollback mode, but " +
                             database.path().string() + " keeps a write-ahead log, " + log.string() +
                             ", and no database keeps both: the journal is another database's. Move it away, "
                             "which loses no row of " +
                             database.path().filename().string());
    }
}

/// SQLite passes over a log from its first frame that does not check. A kill leaves at most a last frame cut
/// short, and a power cut may keep later frames of an unsynced log and lose an earlier one; but neither
/// leaves a header that does not check before frames that do, since the header lies in the first sector,
/// which is written whole.
void refuse_a_log_passed_over_whole(const DatabaseFile& database, const WalReading& wal) {
    if (wal.header_checks || wal.transactions_passed_over == 0) {
        return;
    }
    const std::string log = database.with(journal::wal).string();
    throw JournalRefused(
        log + ": its header does not check, so SQLite would pass over all of it: " +
        std::to_string(wal.transactions_passed_over) + " transactions in " +
        std::to_string(wal.frames_passed_over) +
        " frames that do check. Neither a kill nor a power cut leaves a log so. Put a backup back; or keep a "
        "copy of " +
        log + ", then remove it and " + database.with(journal::index).string() + " to serve " +
        database.path().filename().string() + " without those transactions");
}

/// What a start changes, taken back unless it is kept: the files that were absent, and the bytes that SQLite
/// changes outside any transaction that could take them back (the first page of a database in rollback mode,
/// where the switch to write-ahead logging marks it at once, the frames of a transaction that it could not
/// end, and the log's index, which it makes anew). Made under the lock, before any write but the lock's own
/// file, and gone before the lock is let go and after SQLite has closed the database: in between, no other
/// service can have made or changed any of these files.
class StartUndo {
public:
    StartUndo(const DatabaseFile& database, bool database_made)
        : first_page_(BytesKept::first_page_in_rollback_mode(database.path())),
          log_(BytesKept::whole(database.with(journal::wal))),
          index_(BytesKept::whole(database.with(journal::index))) {
        for (std::filesystem::path part : database.parts()) {
            // Not even a link to nowhere, which the operator made and which a start that made its file keeps.
            if (part == database.path() ? database_made : !lies_there(part)) {
                absent_.push_back(std::move(part));
            }
        }
    }
    StartUndo(const StartUndo&) = delete;
    StartUndo& operator=(const StartUndo&) = delete;

    ~StartUndo() {
        if (kept_) {
            return;
        }
        for (const std::filesystem::path& file : absent_) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        // The bytes of the files that were there go back as the kept bytes go.
    }

    /// A file made since, such as a copy of a log.
    void add_made(std::filesystem::path file) { absent_.push_back(std::move(file)); }

    void keep() {
        kept_ = true;
        first_page_.keep();
        log_.keep();
        index_.keep();
    }

private:
    std::vector<std::filesystem::path> absent_;
    BytesKept first_page_;
    BytesKept log_;
    BytesKept index_;
    bool kept_ = false;
};

/// As a power cut can leave it: SQLite's new frames would go over those that it passes over, so the log is
/// kept as it is, under a name of its own, before the database is opened. Returns what the operator is told.
std::string keep_log_passed_over(const DatabaseFile& database, const WalReading& wal, StartUndo& undo) {
    const std::filesystem::path log = database.with(journal::wal);
    std::filesystem::path kept;
    try {
        kept = copy_aside(log);
    } catch (const DatabaseError& error) {
        if (error.no_file_to_open()) {
            throw;  // Told as such, as the start tells of it before.
        }
        throw JournalRefused(
            log.string() + " is damaged: SQLite would pass over " +
            std::to_string(wal.transactions_passed_over) + " of its transactions (" +
            std::to_string(wal.frames_passed_over) +
            " frames), which lie beyond a frame that does not check, and write over them. So the log must be "
            "kept as it is first, but no copy of it can be made in " +
            database.folder().string() + ": " + error.cause().message() +
            ". Make room there or let the service write there, and start it again; "
            "or keep a copy of " +
            log.string() + " elsewhere, then remove it and " + database.with(journal::index).string() +
            " to serve " + database.path().filename().string() + " without those transactions");
    }
    undo.add_made(kept);
    return log.string() + ": SQLite passes over " + std::to_string(wal.transactions_passed_over) +
           " of its transactions (" + std::to_string(wal.frames_passed_over) +
           " frames), which lie beyond a frame that does not check, as a power cut can leave a log; it "
           "serves the " +
           std::to_string(wal.transactions_read) + " before. The log is kept as it was in " + kept.string() +
           ".";
}

/// The start's set-up has made it, and SQLite keeps it, emptied at most, while it serves.
Descriptor open_log(const DatabaseFile& database) {
    return open_to_read(database.with(journal::wal));
}

}  // namespace

/// Everything that may refuse the start is decided while no file of the database has changed, and before a
/// key is made. A refused start leaves no file of the database that it made, not even the empty one that
/// holds the lock.
Service::Started Service::start(const std::filesystem::path& named, const std::filesystem::path& key_file,
                                NewKey new_key) {
    DatabaseFile file(named);
    file.refuse_other_names(named);
    refuse_key_file_of_the_database(file, named, key_file);
    auto lock = std::make_unique<FileLock>(file.path(), FileLock::Missing::is_made);
    serve_alone(*lock, file);
    StartUndo undo(file, lock->made_file());
    check_writable_files(file);
    check_room(file);
    const WalReading wal = read_wal(file.with(journal::wal));
    refuse_orphan_journals(file, wal);
    refuse_a_journal_beside_a_log(file);
    refuse_a_log_passed_over_whole(file, wal);
    const std::optional<IdKey> key_there = key_of(file, named, key_file, new_key);
    std::string passed_over = wal.transactions_passed_over > 0 ? keep_log_passed_over(file, wal, undo) : "";
    const IdKey key = key_there ? *key_there : make_key(key_file);
    // The look has seen all that the database holds, its journal too, and the lock keeps others out since.
    auto ranking = std::make_unique<Ranking>(file, key_check(key), Ranking::Syncing::by_the_caller);
    Descriptor log = open_log(file);
    undo.keep();
    return {std::move(file),    std::move(lock), std::move(passed_over), key,
            std::move(ranking), std::move(log)};
}

Service::Service(const std::filesystem::path& database_file, const std::filesystem::path& key_file,
                 NewKey new_key)
    : Service(start(database_file, key_file.empty() ? key_file_beside(database_file) : key_file, new_key)) {}

Service::Service(Started started)
    : file_(std::move(started.file)),
      lock_(std::move(started.lock)),
      passed_over_(std::move(started.passed_over)),
      key_(started.key),
      ranking_(std::move(started.ranking)),
      log_(std::move(started.log)) {}

Reply Service::answer(std::string_view target) {
    if (target.size() > longest_target) {
        return {Status::too_long};
    }
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/plenvik_x/kundenid.php") {
        return reply_with(new_customer_id() + ";ok");
    }
    if (path == "/plenvik_x/rangliste.php") {
        return answer_page(path == target ? "" : target.substr(path.size() + 1));
    }
    return {Status::not_found};
}

Reply Service::answer_page(std::string_view query) {
    const auto variables = parse_query(query);
    const auto request = variables ? parse_page_request(key_, *variables) : std::nullopt;
    if (!request) {
        return {Status::bad_request};
    }
    std::string daten;
    std::int64_t rows_written = 0;
    {
        const std::scoped_lock lock(turns_);
        refuse_unless_named();
        // A row stored before ids had a key takes the keyed hash once its player comes back with the id.
        ranking_->rename(unkeyed_hash(request->id), request->asker.id_hash);
        const std::int64_t own_rank = ranking_->enter(request->asker);
        // Once written: a name lost meanwhile would lose the row too.
        refuse_unless_named();
        for (const Row& row : ranking_->page(request->page)) {
            daten += row_fields(row, *request);
        }
        daten += "ok;" + std::to_string(own_rank);
        rows_written = ranking_->rows_written();
        rows_written_ = rows_written;
    }
    // No reply tells of a row, the asker's or another's, before the row is on the disk.
    wait_until_synced(rows_written);
    return reply_with(daten);
}

void Service::refuse_unless_named() {
    if (!gone_ && lock_->held()) {
        return;
    }
    const bool first = !std::exchange(gone_, true);
    throw DatabaseGone(file_.path().string() +
                           " is no longer the file that this service writes into: it was removed, or another "
                           "was put in its place. A row written now would not be there at the next start, so "
                           "no write is acknowledged from now on. Stop the service, put the database that is "
                           "to be served back under its name, and start it again",
                       first);
}

void Service::wait_until_synced(std::int64_t rows_written) {
    std::unique_lock waiting(syncing_mutex_);
    while (!sync_failed_ && rows_synced_ < rows_written) {
        if (syncing_) {
            synced_.wait(waiting);
            continue;
        }
        syncing_ = true;
        waiting.unlock();
        // Each row counted there is in the log already, if not yet on the disk.
        const std::int64_t covered = rows_written_;
        const bool synced = fdatasync(log_.get()) == 0;
        const std::error_code cause(synced ? 0 : errno, std::generic_category());
        waiting.lock();
        syncing_ = false;
        if (synced) {
            rows_synced_ = std::max(rows_synced_, covered);
        } else {
            sync_failed_ = cause;
        }
        synced_.notify_all();
    }
    // After a failed sync, the system may have dropped what the log held in memory, and a later sync that
    // succeeds says nothing of it.
    if (rows_synced_ < rows_written) {
        throw DatabaseError(kind_of_failure(sync_failed_.value()), file_.with(journal::wal),
                            file_.with(journal::wal).string() + " could not be synced to the disk (" +
                                sync_failed_.message() +
                                "), so no write since is known to be there: each is refused until the "
                                "service is started again",
                            sync_failed_);
    }
}

}  // namespace plenvik::leaderboard
