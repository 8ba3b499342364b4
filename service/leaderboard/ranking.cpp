#include "leaderboard/ranking.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>

#include "database/files.h"

namespace plenvik::leaderboard {
namespace {

/// The ranking's own tables and index, as every version has made them.
struct Own {
    std::string_view name;
    std::string_view made;  ///< As SQLite keeps it, without IF NOT EXISTS.
};
constexpr std::array<Own, 3> own_schema{{
    {"player", R"(CREATE TABLE player (
            arrival INTEGER PRIMARY KEY,
            id_hash TEXT NOT NULL UNIQUE,
            name    TEXT NOT NULL,
            coins   INTEGER NOT NULL,
            titan   INTEGER NOT NULL,
            latinum INTEGER NOT NULL))"},
    {"by_rank", "CREATE INDEX by_rank ON player (coins DESC, titan DESC, latinum DESC)"},
    {"key_check", R"(CREATE TABLE key_check (
            one   INTEGER PRIMARY KEY CHECK (one = 1),
            check_hash TEXT NOT NULL))"},
}};
/// SQLite's own index of the players' hashes, which it names itself.
constexpr std::string_view own_unique_index = "sqlite_autoindex_player_1";

std::string in_one_line(std::string_view text) {
    std::string line;
    for (const char character : text) {
        const bool space = character == ' ' || character == '\n' || character == '\t';
        if (!space || (!line.empty() && line.back() != ' ')) {
            line += space ? ' ' : character;
        }
    }
    return line;
}

/// SQLite's "IF NOT EXISTS" goes in after the kind of object.
std::string if_not_exists(std::string_view made) {
    const std::size_t after_kind = made.find(' ', made.find(' ') + 1);
    return std::string(made.substr(0, after_kind)) + " IF NOT EXISTS" + std::string(made.substr(after_kind));
}

/// Another program's table or view, or one of the ranking's names made otherwise, would make the ranking's
/// statements fail, or write into another program's data. Names are compared as SQLite compares them, without
/// regard to case.
void refuse_foreign_schema(Database& looking, const std::filesystem::path& file) {
    for (Statement object =
             looking.query("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                           "OR name = ?1",
                           own_unique_index);
         object.step();) {
        const std::string type = object.text(0);
        const std::string name = object.text(1);
        const auto* const own = std::ranges::find(own_schema, name, &Own::name);
        if (name == own_unique_index ||
            (own != own_schema.end() && in_one_line(object.text(2)) == in_one_line(own->made))) {
            continue;
        }
        std::string refusal = "it holds ";
        refusal.append(type)
            .append(" ")
            .append(name)
            .append(", which is not the leaderboard's but another program's (made as: ")
            .append(in_one_line(object.text(2)))
            .append("): give the service a database of its own");
        throw ForeignSchema(file, refusal);
    }
}

/// The first few lines of what a check found, on one line, or "" where it found the file sound.
std::string findings(Database& looking, const char* check) {
    std::string found;
    Statement verdict = looking.query(check);
    for (int line = 0; line < 3 && verdict.step() && verdict.text(0) != "ok"; ++line) {
        found += (found.empty() ? "" : "; ") + verdict.text(0);
    }
    std::ranges::replace(found, '\n', ' ');  // So that what it found stays on the operator's one line.
    return found;
}

/// Damage that the look does not read past would let the service start and fail every request. The quick
/// check does not compare an index with its table, so the players' table gets the whole check: a hash missing
/// from its index would give that player a second row.
void refuse_damage(Database& looking, const std::filesystem::path& file) {
    const std::string not_served = "it is damaged, and is not served. SQLite";
    std::string found;
    std::string check = "quick check";
    try {
        found = findings(looking, "PRAGMA quick_check");
        if (found.empty() && looking.has_table("player")) {
            check = "integrity check of the players' table";
            found = findings(looking, "PRAGMA integrity_check(player)");
        }
    } catch (const DatabaseError& error) {
        if (error.kind() != DatabaseError::Kind::damaged) {
            throw;
        }
        // Damage to the list of tables keeps the check from starting.
        throw DatabaseError(DatabaseError::Kind::damaged, file, not_served + " found: " + error.what());
    }
    if (!found.empty()) {
        throw DatabaseError(DatabaseError::Kind::damaged, file,
                            not_served + "'s " + check + " found: " + found);
    }
}

/// Where the fault may lie in the journal that the look read with the file, since the journal may be another
/// program's or another state's.
std::string as_read_with_journal(const DatabaseFile& file) {
    std::string journals;
    for (const std::string_view suffix : journal::holding_rows) {
        if (const std::filesystem::path journal = file.with(suffix); lies_there(journal)) {
            journals += (journals.empty() ? "" : " and ") + journal.string();
        }
    }
    return journals.empty() ? journals : "read with " + journals + ", ";
}

}  // namespace

// No waiting for a lock: inside the game that would hold up a takt, and every client asks again.
Ranking::Ranking(const DatabaseFile& file, const std::string& key_check, Syncing syncing)
    : database_(file, std::chrono::seconds(0)) {
    // Until the set-up is done, a close would write the log into the file.
    database_.checkpoint_on_close(false);
    // Each write is synced to the log before it is acknowledged, so that a power cut costs no row that a
    // player was told of. A request that changes no row writes nothing and waits for no sync. SQLite syncs
    // the log before each checkpoint in either mode.
    database_.execute("PRAGMA journal_mode = WAL");
    database_.execute(syncing == Syncing::each_write ? "PRAGMA synchronous = FULL"
                                                     : "PRAGMA synchronous = NORMAL");
    // At once or not at all, so that a start that fails half-way, say on a full disk, leaves the file as it
    // was.
    Transaction setting_up(database_);
    for (const Own& own : own_schema) {
        database_.execute(if_not_exists(own.made).c_str());
    }
    database_.execute("INSERT OR IGNORE INTO key_check (one, check_hash) VALUES (1, ?1)", key_check);
    setting_up.commit();
    database_.checkpoint_on_close(true);
    write_log_into_the_file();
    trust_order();
}

/// Until then a new board, its tables and its key's check, lives in the log alone, which a kill may leave cut
/// short or that an operator may take for a leftover; and after a kill, so do the rows of the last run. One
/// that fails, on a full disk say, leaves the log as it was, which still holds it all.
void Ranking::write_log_into_the_file() {
    try {
        database_.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const DatabaseError&) {
        // As before: served from the log, and written into the file at the next checkpoint.
    }
}

Contents Ranking::look_into(const DatabaseFile& file, Database::Opening opening) {
    Database looking(file, std::chrono::seconds(0), opening);
    // Read alone, the file's findings are its own.
    const std::string read_with = opening == Database::Opening::alone ? "" : as_read_with_journal(file);
    try {
        refuse_damage(looking, file.path());
        refuse_foreign_schema(looking, file.path());
    } catch (const ForeignSchema& foreign) {
        throw ForeignSchema(file.path(), read_with + foreign.what());
    } catch (const DatabaseError& error) {
        if (error.kind() != DatabaseError::Kind::damaged) {
            throw;
        }
        throw DatabaseError(error.kind(), file.path(), read_with + error.what());
    }
    Contents contents;
    if (looking.has_table("key_check")) {
        Statement check = looking.query("SELECT check_hash FROM key_check");
        contents.key_check = check.step() ? std::optional(check.text(0)) : std::nullopt;
    }
    contents.has_rows = looking.has_table("player") && looking.query("SELECT 1 FROM player LIMIT 1").step();
    return contents;
}

bool Ranking::holds_no_row_but(const DatabaseFile& file, const std::string& id_hash) {
    Database looking(file, std::chrono::seconds(0), Database::Opening::to_look);
    return !looking.query("SELECT 1 FROM player WHERE id_hash <> ?1", id_hash).step();
}

bool StandsBefore::operator()(const Standing& one, const Standing& other) const {
    const auto& [coins, titan, latinum] = one.totals;
    const auto& [other_coins, other_titan, other_latinum] = other.totals;
    return std::tie(other_coins, other_titan, other_latinum, one.arrival) <
           std::tie(coins, titan, latinum, other.arrival);
}

std::optional<Standing> Ranking::standing_of(const std::string& id_hash) {
    Statement row =
        database_.query("SELECT coins, titan, latinum, arrival FROM player WHERE id_hash = ?1", id_hash);
    if (!row.step()) {
        return std::nullopt;
    }
    return Standing{{row.integer(0), row.integer(1), row.integer(2)}, row.integer(3)};
}

void Ranking::trust_order() {
    // Another connection's commit changes the number, as an operator's edit in SQLite's shell does; this
    // connection's own do not.
    Statement version = database_.query("PRAGMA data_version");
    const std::int64_t read_version = version.step() ? version.integer(0) : -1;
    if (order_trusted_ && read_version == order_version_) {
        return;
    }
    order_trusted_ = false;
    order_.clear();
    for (Statement row = database_.query("SELECT coins, titan, latinum, arrival FROM player"); row.step();) {
        order_.insert({{row.integer(0), row.integer(1), row.integer(2)}, row.integer(3)});
    }
    order_version_ = read_version;
    order_trusted_ = true;
}

void Ranking::write_reordering(const std::vector<std::string>& hashes, const std::function<void()>& write) {
    trust_order();
    std::vector<std::optional<Standing>> before;
    before.reserve(hashes.size());
    for (const std::string& id_hash : hashes) {
        before.push_back(standing_of(id_hash));
    }
    order_trusted_ = false;
    const auto reorder = [&] {
        for (const std::optional<Standing>& standing : before) {
            if (standing) {
                order_.erase(*standing);
            }
        }
        for (const std::string& id_hash : hashes) {
            if (const std::optional<Standing> standing = standing_of(id_hash)) {
                order_.insert(*standing);
            }
        }
        order_trusted_ = true;
    };
    try {
        write();
    } catch (const DatabaseError&) {
        // What the table holds for them now, whether SQLite took the write back or not. On a full disk every
        // write fails, and reading the whole order anew at each would hold every request up.
        reorder();
        throw;
    }
    reorder();
}

std::int64_t Ranking::enter(const Player& player) {
    write_reordering({player.id_hash}, [&] {
        database_.execute(R"(
            INSERT INTO player (id_hash, name, coins, titan, latinum) VALUES (?1, ?2, ?3, ?4, ?5)
            ON CONFLICT (id_hash) DO UPDATE
                SET name = ?2, coins = max(coins, ?3), titan = max(titan, ?4), latinum = max(latinum, ?5)
                WHERE name <> ?2 OR coins < ?3 OR titan < ?4 OR latinum < ?5)",
                          player.id_hash, player.name, player.totals.coins, player.totals.titan,
                          player.totals.latinum);
    });
    return rank_of(player.id_hash);
}

void Ranking::rename(const std::string& old_hash, const std::string& new_hash) {
    // Most requests find no such row, and a write at each would cost a sync of the journal.
    if (!standing_of(old_hash)) {
        return;
    }
    write_reordering({old_hash, new_hash}, [&] {
        Transaction renaming(database_);
        // The old row keeps its arrival, and takes the higher totals of a row under the new hash, in whose
        // place it then goes, since no total ever goes down.
        database_.execute(R"(
            UPDATE player AS old
                SET coins = max(old.coins, new.coins), titan = max(old.titan, new.titan),
                    latinum = max(old.latinum, new.latinum)
                FROM player AS new WHERE old.id_hash = ?1 AND new.id_hash = ?2)",
                          old_hash, new_hash);
        database_.execute("UPDATE OR REPLACE player SET id_hash = ?2 WHERE id_hash = ?1", old_hash, new_hash);
        renaming.commit();
    });
}

std::int64_t Ranking::rank_of(const std::string& id_hash) {
    const std::optional<Standing> standing = standing_of(id_hash);
    return standing ? static_cast<std::int64_t>(order_.order_of_key(*standing)) + 1 : 0;
}

std::vector<Row> Ranking::page(std::int64_t number) {
    trust_order();
    std::vector<Row> rows;
    const auto players = static_cast<std::int64_t>(order_.size());
    // Compared before it is multiplied, since a page number may be as large as any total.
    if (number >= (players + rows_per_page - 1) / rows_per_page) {
        return rows;
    }
    const std::int64_t skipped = number * rows_per_page;
    // The page's arrivals in order, the first standing in for those beyond the end, read in one statement.
    auto standing = order_.find_by_order(static_cast<std::size_t>(skipped));
    std::array<std::int64_t, rows_per_page> arrivals{};
    arrivals.fill(standing->arrival);
    for (std::size_t row = 0; row < arrivals.size() && standing != order_.end(); ++row, ++standing) {
        arrivals.at(row) = standing->arrival;
    }
    static_assert(rows_per_page == 12, "the statement below names one parameter for each row of a page");
    std::map<std::int64_t, Player> players_by_arrival;
    for (Statement row = std::apply(
             [&](auto... arrival) {
                 return database_.query(
                     "SELECT arrival, id_hash, name, coins, titan, latinum FROM player WHERE arrival IN "
                     "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                     arrival...);
             },
             arrivals);
         row.step();) {
        players_by_arrival[row.integer(0)] = {
            row.text(1), row.text(2), {row.integer(3), row.integer(4), row.integer(5)}};
    }
    const auto page_end = std::min<std::int64_t>(rows_per_page, players - skipped);
    for (std::int64_t row = 0; row < page_end; ++row) {
        const auto found = players_by_arrival.find(arrivals.at(static_cast<std::size_t>(row)));
        if (found == players_by_arrival.end()) {
            throw DatabaseError(DatabaseError::Kind::failed, {},
                                "the players' table has lost a row that it held a moment before");
        }
        rows.push_back({skipped + row + 1, found->second});
    }
    return rows;
}

}  // namespace plenvik::leaderboard
