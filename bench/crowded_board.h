#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "database/database.h"
#include "leaderboard/customer_id.h"

namespace plenvik::leaderboard {

/// Adds `count` players of random totals, each from 1 to 1,000,000, to a board that the service has made.
inline void add_players(const std::filesystem::path& file, int count) {
    Database database(file, std::chrono::seconds(0));
    Transaction transaction(database);
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int64_t> total(1, 1'000'000);
    for (int player = 0; player < count; ++player) {
        database.execute(
            "INSERT INTO player (id_hash, name, coins, titan, latinum) VALUES (?1, 'Android123456', ?2, ?3, "
            "?4)",
            hash_customer_id(IdKey{}, std::to_string(player)), total(random), total(random), total(random));
    }
    transaction.commit();
}

}  // namespace plenvik::leaderboard
