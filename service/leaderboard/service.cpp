#include "leaderboard/service.h"

#include <charconv>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "leaderboard/customer_id.h"
#include "leaderboard/text.h"
#include "shell/maskierte_zahl.h"

namespace plenvik::leaderboard {
namespace {

constexpr std::size_t longest_target = 1024;
// As high as the game's counters go, so that no game is ever refused for having played too well.
constexpr auto largest_number = static_cast<double>(hoechster_stand);

struct PageRequest {
    std::string id;
    Player asker;
    std::int64_t page = 0;
};

/// The whole part of a plain decimal.
std::optional<std::int64_t> parse_number(std::string_view text) {
    const char* end = text.data() + text.size();
    double number = -1;
    const bool all_read = std::from_chars(text.data(), end, number, std::chars_format::fixed).ptr == end;
    if (all_read && number >= 0 && number <= largest_number) {
        return static_cast<std::int64_t>(number);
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

std::filesystem::path beside(const std::filesystem::path& database_file) {
    std::filesystem::path key_file = database_file;
    return key_file += ".key";
}

constexpr std::string_view how_to_reach_them =
    ". Nothing was changed: put the key's backup there, or name it with --key-file, and its players reach "
    "their rows again.";

/// Says that the rows are safe, and how to reach them again.
[[noreturn]] void refuse(const std::filesystem::path& database_file, const std::filesystem::path& key_file,
                         KeyRefused::Reason reason) {
    using enum KeyRefused::Reason;
    const std::string key = key_file.string();
    const std::string cause =
        reason == other_key ? " was made with another key than the one in " + key
        : reason == key_missing
            ? " was made with a key that " + key + " should hold, but there is no such file"
            : " holds rows but no check of their key, and " + key +
                  ", which should hold it, does not exist, so the key of its rows is unknown";
    const std::string cost =
        reason == rows_without_check
            ? " A new key would give every player whose row lies under the lost one a second row: --new-key "
              "makes one all the same, as rows stored under the plain hash of earlier versions need."
            : "";
    throw KeyRefused(reason, database_file.string() + cause + std::string(how_to_reach_them) + cost);
}

/// A lock that another service holds, or a file that cannot be written, would fail its requests later.
void serve_alone(FileLock& lock, const std::filesystem::path& database_file) {
    try {
        if (!lock.try_lock()) {
            throw DatabaseInUse(database_file.string() +
                                " is served by another process already, and of two services each would find "
                                "the database locked by the other. Nothing was changed.");
        }
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::read_only_file_system ||
            error.code() == std::errc::permission_denied) {
            throw DatabaseNotWritable("cannot open " + database_file.string() + ": " +
                                          error.code().message() + ". Nothing was changed.",
                                      error.code());
        }
        throw DatabaseError(error.code().message(), error.code());
    }
}

void check_writable(const std::filesystem::path& file) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const std::error_code cause(errno, std::generic_category());
    if (descriptor < 0) {
        throw DatabaseNotWritable("cannot write " + file.string() + ": " + cause.message() +
                                      ", so no row could be stored. Nothing was changed.",
                                  cause);
    }
    close(descriptor);
}

/// SQLite makes the journals where they are missing, beside the database.
void check_writable_files(const std::filesystem::path& database_file) {
    bool all_there = true;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path file = database_file.string() + suffix;
        if (std::filesystem::exists(file)) {
            check_writable(file);
        } else {
            all_there = false;
        }
    }
    const std::filesystem::path folder =
        database_file.parent_path().empty() ? "." : database_file.parent_path();
    if (!all_there && access(folder.c_str(), W_OK | X_OK) != 0) {
        const std::error_code cause(errno, std::generic_category());
        throw DatabaseNotWritable("cannot write in " + folder.string() + ": " + cause.message() +
                                      ", where the journals of " + database_file.filename().string() +
                                      " must be made. Nothing was changed.",
                                  cause);
    }
}

/// Decided before the database is opened to write. A new key only where no row can be stored under another:
/// in a new database, or on the operator's word. A database from before the check takes the key there is.
IdKey key_of(const std::filesystem::path& database_file, const std::filesystem::path& key_file,
             NewKey new_key) {
    const std::optional<IdKey> key = read_key(key_file);
    const Contents contents = Ranking::look_into(database_file);
    if (contents.key_check) {
        if (!key || *contents.key_check != key_check(*key)) {
            refuse(database_file, key_file,
                   key ? KeyRefused::Reason::other_key : KeyRefused::Reason::key_missing);
        }
        return *key;
    }
    if (!key && contents.has_rows && new_key == NewKey::refused) {
        refuse(database_file, key_file, KeyRefused::Reason::rows_without_check);
    }
    return key ? *key : make_key(key_file);
}

/// Everything that may refuse the start, done while no file of the database has changed. A refused start on a
/// database that was not there leaves none, not even the empty file that holds the lock.
IdKey key_of_a_database_served_alone(FileLock& lock, const std::filesystem::path& database_file,
                                     const std::filesystem::path& key_file, NewKey new_key) {
    std::error_code unknown;
    const bool found = std::filesystem::exists(database_file, unknown) || unknown;
    try {
        serve_alone(lock, database_file);
        check_writable_files(database_file);
        return key_of(database_file, key_file, new_key);
    } catch (const DatabaseInUse&) {
        throw;  // Another service made it, and serves it.
    } catch (...) {
        if (!found) {
            // Where the name is a link, the lock made the file that it points to.
            std::filesystem::remove(std::filesystem::canonical(database_file, unknown), unknown);
        }
        throw;
    }
}

}  // namespace

Service::Service(const std::filesystem::path& database_file, const std::filesystem::path& key_file,
                 NewKey new_key)
    : lock_(database_file, FileLock::Missing::is_made),
      key_(key_of_a_database_served_alone(lock_, database_file,
                                          key_file.empty() ? beside(database_file) : key_file, new_key)),
      ranking_(database_file) {
    // The look has seen all that the database holds, its journal too, and the lock keeps others out since.
    ranking_.record_key_check(key_check(key_));
}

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
    const std::scoped_lock lock(mutex_);
    // A row stored before ids had a key takes the keyed hash once its player comes back with the id.
    ranking_.rename(unkeyed_hash(request->id), request->asker.id_hash);
    const std::int64_t own_rank = ranking_.enter(request->asker);
    std::string daten;
    for (const Row& row : ranking_.page(request->page)) {
        daten += row_fields(row, *request);
    }
    return reply_with(daten + "ok;" + std::to_string(own_rank));
}

}  // namespace plenvik::leaderboard
