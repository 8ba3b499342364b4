#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "database/database.h"
#include "database/file_lock.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/ranking.h"
#include "leaderboard/turns.h"

namespace plenvik::leaderboard {

enum class Status { ok = 200, bad_request = 400, not_found = 404, too_long = 414 };

struct Reply {
    Status status = Status::ok;
    std::string body;
};

/// The database keeps the check of another key than the key file holds, the key file is gone, or the database
/// holds rows but no check, and no key file. Its rows are safe, and the key's backup reaches them again.
class KeyRefused : public std::runtime_error {
public:
    enum class Reason { other_key, key_missing, rows_without_check };

    KeyRefused(Reason reason, const std::string& what) : std::runtime_error(what), reason_(reason) {}

    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

/// Another service serves the database already. Of two, each would find the other's lock in its way.
class DatabaseInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The database, a journal of it, or its folder, which must take the journals, cannot be written. what() is
/// the operator's line, and ends the start's refusal.
class DatabaseNotWritable : public DatabaseError {
public:
    DatabaseNotWritable(const std::filesystem::path& file, const std::string& what, std::error_code cause)
        : DatabaseError(kind_of_failure(cause.value()), file, what, cause) {}
};

/// A journal of the database holds acknowledged rows that SQLite would pass over, in a state that neither a
/// kill nor a power cut leaves; or it belongs to a database that is not there. what() names it and says what
/// to do.
class JournalRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The database no longer has its name while it is served: it was removed, or another file was put in its
/// place. A row written now would be lost at the next start, so no write is acknowledged any more. what()
/// names it and says what to do.
class DatabaseGone : public std::runtime_error {
public:
    DatabaseGone(const std::string& what, bool first) : std::runtime_error(what), first_(first) {}

    /// Whether this is the first write refused so, which alone the operator is told of.
    bool first() const { return first_; }

private:
    bool first_;
};

/// Whether a database that holds rows but no check of their key may be given a new key, which would give
/// every player whose row lies under the lost one a second row.
enum class NewKey {
    refused,
    /// The operator's word: for rows under the plain hash of earlier versions, or at that cost.
    made_over_rows,
};

/// Where a service keeps the key of the database named `database_file` unless told otherwise: beside that
/// name, with ".key" added.
std::filesystem::path key_file_beside(const std::filesystem::path& database_file);

/// The leaderboard's protocol. The body of a reply is one URL-encoded variable, `daten`, a ";" list.
///
///     /plenvik_x/kundenid.php
///         new id;ok
///     /plenvik_x/rangliste.php?kundenid=&rl_name=&rl_coins=&rl_titan=&rl_latinum=&rl_pages=
///         rank;name;Latinum;Titan;id;coins; for each row, then ok;own rank
///
/// Only the asker's own row has an id. Other variables are ignored.
class Service {
public:
    /// The key is kept in `key_file`, or else beside the database with ".key" added to its name. A database
    /// that keeps the check of a key opens only with that key. Any other takes the key that is there, or else
    /// one made there if it holds no rows or `new_key` allows it, and keeps its check. One service to a
    /// database: the database stays locked until this one is destroyed. Throws DatabaseInUse,
    /// DatabaseNotWritable, KeyRefused, KeyFileUnusable, JournalRefused and DatabaseError, and then has
    /// changed no file of the database. A key is made only once nothing can refuse the start; one that a
    /// start which failed after it leaves holds no row, and the next start takes it.
    explicit Service(const std::filesystem::path& database_file, const std::filesystem::path& key_file = {},
                     NewKey new_key = NewKey::refused);

    /// Why no lock keeps a second service out, where the file system has none that could hold; else empty.
    std::error_code unguarded() const { return lock_->unguarded(); }

    /// What the start served without, for the operator's first line: transactions of the write-ahead log that
    /// SQLite passed over, and where the log was kept as it was. Else empty.
    const std::string& passed_over() const { return passed_over_; }

    /// Answers a GET of `target`, a path with its query. A request that is refused changes nothing.
    /// May be called from any thread. Throws if the fault is on this side; no message holds an id. Throws
    /// DatabaseGone once the database has lost its name.
    Reply answer(std::string_view target);

private:
    /// What a start that nothing refused hands to the service.
    struct Started {
        DatabaseFile file;
        /// Let go after the database is closed: closing any descriptor of a file ends the process's POSIX
        /// locks on it, SQLite's among them.
        std::unique_ptr<FileLock> lock;
        std::string passed_over;
        IdKey key;
        /// Held so, since its order in memory would be copied where it was moved.
        std::unique_ptr<Ranking> ranking;
        Descriptor log;
    };

    explicit Service(Started started);
    static Started start(const std::filesystem::path& named, const std::filesystem::path& key_file,
                         NewKey new_key);
    Reply answer_page(std::string_view query);
    /// Throws DatabaseGone unless the file locked is still the one under the database's name.
    void refuse_unless_named();
    /// Until the log holds `rows_written` on the disk: syncs it, unless another thread is, or a sync since
    /// the rows were written has done so. Throws once a sync of the log has failed.
    void wait_until_synced(std::int64_t rows_written);

    DatabaseFile file_;
    /// Before the ranking, which it outlives, as the start's own lock did.
    std::unique_ptr<FileLock> lock_;
    Turns turns_;  ///< Of the requests, for the ranking, one at a time.
    std::string passed_over_;
    IdKey key_;
    std::unique_ptr<Ranking> ranking_;
    /// Once the database has lost its name, no write is acknowledged again, even if it comes back.
    bool gone_ = false;  /// Synced outside the lock, so that requests go on under it while one waits for the
                         /// disk, and the next
    /// sync takes in all that they wrote.
    Descriptor log_;
    /// As the last request under the lock left Ranking::rows_written().
    std::atomic<std::int64_t> rows_written_ = 0;
    std::mutex syncing_mutex_;
    std::condition_variable synced_;
    bool syncing_ = false;
    /// Below any count, so that the first request syncs what the start wrote.
    std::int64_t rows_synced_ = -1;
    std::error_code sync_failed_;
};

}  // namespace plenvik::leaderboard
