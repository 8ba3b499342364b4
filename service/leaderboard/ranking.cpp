#include "leaderboard/ranking.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace plenvik::leaderboard {
namespace {

/// What the ranking's tables hold, in order, and on which table its index lies.
struct Own {
    std::string_view name;
    std::string_view type;
    std::string_view columns_or_table;
};
constexpr std::array<Own, 3> own_schema{{
    {"player", "table", "arrival,id_hash,name,coins,titan,latinum"},
    {"key_check", "table", "one,check_hash"},
    {"by_rank", "index", "player"},
}};

/// Another program's table of one of these names would make the ranking's statements fail, or write into it.
void refuse_foreign_schema(Database& looking) {
    for (const auto& [name, type, columns_or_table] : own_schema) {
        Statement found =
            looking.query("SELECT type, tbl_name FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", name);
        if (!found.step()) {
            continue;
        }
        const std::string found_type = found.text(0);
        std::string what = found.text(1);
        if (found_type == "table") {
            Statement columns = looking.query(
                "SELECT group_concat(name) FROM (SELECT name FROM pragma_table_info(?1) ORDER BY cid)", name);
            what = columns.step() ? columns.text(0) : "";
        }
        if (found_type != type || what != columns_or_table) {
            std::string refusal = "it holds " + found_type + ' ' + std::string(name) +
                                  ", which is not the leaderboard's but another program's";
            if (found_type == "table" || found_type == "index") {
                refusal.append(found_type == "table" ? " (its columns: " : " (on ").append(what).append(")");
            }
            throw ForeignSchema(refusal + ": give the service a database of its own");
        }
    }
}

/// Damage that the look does not read past would let the service start and fail every request.
void refuse_damage(Database& looking) {
    const std::string not_served = "it is damaged, and is not served. SQLite";
    std::string found;
    try {
        Statement verdict = looking.query("PRAGMA quick_check(3)");
        while (verdict.step() && verdict.text(0) != "ok") {
            found += (found.empty() ? "" : "; ") + verdict.text(0);
        }
    } catch (const DatabaseDamaged& error) {
        // Damage to the list of tables keeps the check from starting.
        throw DatabaseDamaged(not_served + " found: " + error.what());
    }
    std::ranges::replace(found, '\n', ' ');  // So that what it found stays on the operator's one line.
    if (!found.empty()) {
        throw DatabaseDamaged(not_served + "'s quick check found: " + found);
    }
}

}  // namespace

// No waiting for a lock: inside the game that would hold up a takt, and every client asks again.
Ranking::Ranking(const DatabaseFile& file, const std::string& key_check)
    : database_(file, std::chrono::seconds(0)) {
    // A power cut may cost the last few entries but not the file, and each request brings its totals anew.
    database_.execute("PRAGMA journal_mode = WAL");
    database_.execute("PRAGMA synchronous = NORMAL");
    // At once or not at all, so that a start that fails half-way, say on a full disk, leaves the file as it
    // was.
    Transaction setting_up(database_);
    database_.execute(R"(
        CREATE TABLE IF NOT EXISTS player (
            arrival INTEGER PRIMARY KEY,
            id_hash TEXT NOT NULL UNIQUE,
            name    TEXT NOT NULL,
            coins   INTEGER NOT NULL,
            titan   INTEGER NOT NULL,
            latinum INTEGER NOT NULL))");
    database_.execute("CREATE INDEX IF NOT EXISTS by_rank ON player (coins DESC, titan DESC, latinum DESC)");
    database_.execute(R"(
        CREATE TABLE IF NOT EXISTS key_check (
            one   INTEGER PRIMARY KEY CHECK (one = 1),
            check_hash TEXT NOT NULL))");
    database_.execute("INSERT OR IGNORE INTO key_check (one, check_hash) VALUES (1, ?1)", key_check);
    setting_up.commit();
}

Contents Ranking::look_into(const DatabaseFile& file, Database::Opening opening) {
    Database looking(file, std::chrono::seconds(0), opening);
    refuse_damage(looking);
    refuse_foreign_schema(looking);
    const auto has_table = [&looking](std::string_view name) {
        return looking.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", name).step();
    };
    Contents contents;
    if (has_table("key_check")) {
        Statement check = looking.query("SELECT check_hash FROM key_check");
        contents.key_check = check.step() ? std::optional(check.text(0)) : std::nullopt;
    }
    contents.has_rows = has_table("player") && looking.query("SELECT 1 FROM player LIMIT 1").step();
    return contents;
}

bool Ranking::holds_no_row_but(const DatabaseFile& file, const std::string& id_hash) {
    Database looking(file, std::chrono::seconds(0), Database::Opening::to_look);
    return !looking.query("SELECT 1 FROM player WHERE id_hash <> ?1", id_hash).step();
}

std::int64_t Ranking::enter(const Player& player) {
    database_.execute(R"(
        INSERT INTO player (id_hash, name, coins, titan, latinum) VALUES (?1, ?2, ?3, ?4, ?5)
        ON CONFLICT (id_hash) DO UPDATE
            SET name = ?2, coins = max(coins, ?3), titan = max(titan, ?4), latinum = max(latinum, ?5)
            WHERE name <> ?2 OR coins < ?3 OR titan < ?4 OR latinum < ?5)",
                      player.id_hash, player.name, player.totals.coins, player.totals.titan,
                      player.totals.latinum);
    return rank_of(player.id_hash);
}

void Ranking::rename(const std::string& old_hash, const std::string& new_hash) {
    // Most requests find no such row, and a write at each would cost a sync of the journal.
    if (!database_.query("SELECT 1 FROM player WHERE id_hash = ?1", old_hash).step()) {
        return;
    }
    Transaction renaming(database_);
    // The old row keeps its arrival, and takes the higher totals of a row under the new hash, in whose place
    // it then goes, since no total ever goes down.
    database_.execute(R"(
        UPDATE player AS old
            SET coins = max(old.coins, new.coins), titan = max(old.titan, new.titan),
                latinum = max(old.latinum, new.latinum)
            FROM player AS new WHERE old.id_hash = ?1 AND new.id_hash = ?2)",
                      old_hash, new_hash);
    database_.execute("UPDATE OR REPLACE player SET id_hash = ?2 WHERE id_hash = ?1", old_hash, new_hash);
    renaming.commit();
}

std::int64_t Ranking::rank_of(const std::string& id_hash) {
    // Four counts, because each is then one unbroken stretch of the index.
    Statement rank = database_.query(R"(
        SELECT (SELECT count(*) FROM player WHERE coins > me.coins)
             + (SELECT count(*) FROM player WHERE coins = me.coins AND titan > me.titan)
             + (SELECT count(*) FROM player WHERE coins = me.coins AND titan = me.titan
                                              AND latinum > me.latinum)
             + (SELECT count(*) FROM player WHERE coins = me.coins AND titan = me.titan
                                              AND latinum = me.latinum AND arrival <= me.arrival)
        FROM player AS me WHERE id_hash = ?1)",
                                     id_hash);
    return rank.step() ? rank.integer(0) : 0;
}

std::vector<Row> Ranking::page(std::int64_t number) {
    const std::int64_t skipped = number * rows_per_page;
    Statement row = database_.query(R"(
        SELECT id_hash, name, coins, titan, latinum FROM player
        ORDER BY coins DESC, titan DESC, latinum DESC, arrival LIMIT ?1 OFFSET ?2)",
                                    rows_per_page, skipped);
    std::vector<Row> rows;
    for (std::int64_t rank = skipped + 1; row.step(); ++rank) {
        rows.push_back({rank, {row.text(0), row.text(1), {row.integer(2), row.integer(3), row.integer(4)}}});
    }
    return rows;
}

}  // namespace plenvik::leaderboard
