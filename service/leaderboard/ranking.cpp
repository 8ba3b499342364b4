#include "leaderboard/ranking.h"

#include <chrono>

namespace plenvik::leaderboard {

// No waiting for a lock: inside the game that would hold up a takt, and every client asks again.
Ranking::Ranking(const std::filesystem::path& file) : database_(file, std::chrono::seconds(0)) {
    // A power cut may cost the last few entries but not the file, and each request brings its totals anew.
    database_.execute("PRAGMA journal_mode = WAL");
    database_.execute("PRAGMA synchronous = NORMAL");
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
}

Contents Ranking::look_into(const std::filesystem::path& file) {
    Database looking(file, std::chrono::seconds(0), Database::Opening::to_look);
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

void Ranking::record_key_check(const std::string& check) {
    database_.execute("INSERT OR IGNORE INTO key_check (one, check_hash) VALUES (1, ?1)", check);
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
