#pragma once

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "leaderboard/customer_id.h"
#include "leaderboard/ranking.h"

namespace plenvik::leaderboard {

enum class Status { ok = 200, bad_request = 400, not_found = 404, too_long = 414 };

struct Reply {
    Status status = Status::ok;
    std::string body;
};

/// The database keeps the check of another key than the key file holds, or the key file is gone. Its rows are
/// safe, and the key's backup reaches them again.
class KeyRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
    /// that keeps the check of a key opens only with that key. Any other takes the key that is there, or one
    /// made there when there is none, and keeps its check. Throws DatabaseError, KeyRefused, and
    /// std::runtime_error for a key file that cannot serve, and then has touched no row and made no key.
    explicit Service(const std::filesystem::path& database_file, const std::filesystem::path& key_file = {});

    /// Answers a GET of `target`, a path with its query. A request that is refused changes nothing.
    /// May be called from any thread. Throws if the fault is on this side; no message holds an id.
    Reply answer(std::string_view target);

private:
    Reply answer_page(std::string_view query);

    std::mutex mutex_;
    Ranking ranking_;  ///< First, so that no key is made beside a file that is no database.
    IdKey key_;
};

}  // namespace plenvik::leaderboard
