#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include "database/database.h"

namespace plenvik::leaderboard {

struct Totals {
    std::int64_t coins = 0;  ///< In hundredths.
    std::int64_t titan = 0;
    std::int64_t latinum = 0;
};

struct Player {
    std::string id_hash;
    std::string name;
    Totals totals;
};

struct Row {
    std::int64_t rank = 0;
    Player player;
};

/// What places a player in the order.
struct Standing {
    Totals totals;
    std::int64_t arrival = 0;
};

/// Whether `one` stands before `other`: more coins, then more Titan, then more Latinum, then the earlier
/// arrival.
struct StandsBefore {
    bool operator()(const Standing& one, const Standing& other) const;
};

/// What a database holds of a ranking.
struct Contents {
    std::optional<std::string> key_check;  ///< Of the key that the ids are stored under, once recorded.
    bool has_rows = false;
};

/// The database holds a table, view or index by a name that the ranking uses, which is not the ranking's own:
/// another program's. what() names it.
class ForeignSchema : public DatabaseError {
public:
    ForeignSchema(const std::filesystem::path& file, const std::string& what)
        : DatabaseError(Kind::failed, file, what) {}
};

/// The players in order: by coins, then Titan, then Latinum, then who came first. Ranks count from 1.
/// For one thread at a time. Everything throws DatabaseError.
class Ranking {
public:
    static constexpr std::int64_t rows_per_page = 12;

    /// Who syncs a write to the disk.
    enum class Syncing {
        /// SQLite, before the write returns.
        each_write,
        /// The caller, who syncs the log before it tells of a write: outside its lock, and once for all the
        /// writes made since the last sync.
        by_the_caller,
    };

    /// Creates the file if it is missing, and keeps the check of its key unless it has one. What SQLite
    /// writes outside the set-up's transaction, the switch to write-ahead logging say, is the caller's to
    /// take back where this throws. Then writes the log into the file, so that the file alone holds the
    /// board.
    Ranking(const DatabaseFile& file, const std::string& key_check, Syncing syncing = Syncing::each_write);

    /// Reads them without changing a byte of the file or its journals, and without taking what a journal
    /// holds into the file: none of it may change before its key is known to be the right one. Throws
    /// DatabaseError of Kind::damaged where SQLite's quick check finds the file damaged, and ForeignSchema.
    /// Opening::alone reads the file as if no journal lay beside it.
    static Contents look_into(const DatabaseFile& file,
                              Database::Opening opening = Database::Opening::to_look);

    /// Whether every row lies under `id_hash`, read as look_into reads.
    static bool holds_no_row_but(const DatabaseFile& file, const std::string& id_hash);

    /// Adds the player, or takes the name and those totals that have grown. Returns the player's rank.
    std::int64_t enter(const Player& player);

    /// Moves the row stored under `old_hash`, if there is one, to `new_hash`, in place of any row there.
    void rename(const std::string& old_hash, const std::string& new_hash);

    /// Pages count from 0; those beyond the end are empty.
    std::vector<Row> page(std::int64_t number);

    /// Grows with each row written, and so tells whether a write has been made since.
    std::int64_t rows_written() { return database_.changes_made(); }

private:
    /// Every player in order, so that a rank or a page costs the same at the bottom as at the top, where the
    /// index gives neither without walking it as far.
    using Order = __gnu_pbds::tree<Standing, __gnu_pbds::null_type, StandsBefore, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;

    std::optional<Standing> standing_of(const std::string& id_hash);
    void write_log_into_the_file();
    std::int64_t rank_of(const std::string& id_hash);
    /// Reads the order anew from the players' table unless it holds what the table holds, as after a write
    /// that failed or another connection's.
    void trust_order();
    /// Runs a write that may change the rows under `hashes` and no other, then takes their standings out of
    /// the order and puts in those that the table holds for them, also where the write failed.
    void write_reordering(const std::vector<std::string>& hashes, const std::function<void()>& write);

    Database database_;
    Order order_;
    /// False from the start of a write until the order has taken it in, so that one whose rows could not be
    /// read again has the order read anew.
    bool order_trusted_ = false;
    /// SQLite's data_version when the order was read, which changes once another connection has written.
    std::int64_t order_version_ = -1;
};

}  // namespace plenvik::leaderboard
