#include "leaderboard/service.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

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
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::read_only_file_system ||
            error.code() == std::errc::permission_denied) {
            throw DatabaseNotWritable(
                "cannot open " + name + ": " + error.code().message() + ". Nothing was changed.",
                error.code());
        }
        // The name that SQLite would open, which a link may have led elsewhere.
        throw DatabaseError("cannot open " + name + ": " + error.code().message(), error.code());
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
void check_writable_files(const DatabaseFile& database) {
    bool all_there = true;
    for (const std::filesystem::path& file : database.parts()) {
        if (std::filesystem::exists(file)) {
            check_writable(file);
        } else {
            all_there = all_there && file == database.with(journal::rollback);  // WAL needs none.
        }
    }
    // As the effective user, who is the one to write there.
    if (!all_there && faccessat(AT_FDCWD, database.folder().c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const std::error_code cause(errno, std::generic_category());
        throw DatabaseNotWritable("cannot write in " + database.folder().string() + ": " + cause.message() +
                                      ", where the journals of " + database.path().filename().string() +
                                      " must be made. Nothing was changed.",
                                  cause);
    }
}

/// Decided before the database is opened to write. A new key only where no row can be stored under another:
/// in a new database, or on the operator's word. A database from before the check takes the key there is.
IdKey key_of(const DatabaseFile& database, const std::filesystem::path& named,
             const std::filesystem::path& key_file, NewKey new_key) {
    const std::optional<IdKey> key = read_key(key_file);
    const Contents contents = Ranking::look_into(database);
    if (contents.key_check) {
        if (!key || *contents.key_check != key_check(*key)) {
            refuse(named, key_file, key ? KeyRefused::Reason::other_key : KeyRefused::Reason::key_missing);
        }
        return *key;
    }
    if (!key && contents.has_rows && new_key == NewKey::refused) {
        refuse(named, key_file, KeyRefused::Reason::rows_without_check);
    }
    return key ? *key : make_key(key_file);
}

/// Not even as a link to nowhere, which the operator made and which a start that made its file keeps.
bool is_absent(const std::filesystem::path& file) {
    std::error_code unknown;
    return std::filesystem::symlink_status(file, unknown).type() == std::filesystem::file_type::not_found;
}

}  // namespace

void Service::MadeHere::arm(const DatabaseFile& database, bool database_made) {
    for (std::filesystem::path part : database.parts()) {
        if (part == database.path() ? database_made : is_absent(part)) {
            files_.push_back(std::move(part));
        }
    }
    if (is_absent(key_file_)) {
        files_.push_back(key_file_);
    }
    armed_ = true;
}

Service::MadeHere::~MadeHere() {
    if (armed_) {
        for (const std::filesystem::path& file : files_) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
}

/// Everything that may refuse the start, done while no file of the database has changed. A refused start
/// leaves none that it made, not even the empty file that holds the lock, nor a new key.
IdKey Service::start(const std::filesystem::path& named, const std::filesystem::path& key_file,
                     NewKey new_key) {
    serve_alone(lock_, file_);
    made_.arm(file_, lock_.made_file());
    check_writable_files(file_);
    return key_of(file_, named, key_file, new_key);
}

Service::Service(const std::filesystem::path& database_file, const std::filesystem::path& key_file,
                 NewKey new_key)
    : file_(database_file),
      lock_(file_.path(), FileLock::Missing::is_made),
      made_(key_file.empty() ? beside(database_file) : key_file),
      key_(start(database_file, made_.key_file(), new_key)),
      ranking_(file_, key_check(key_)) {
    // The look has seen all that the database holds, its journal too, and the lock keeps others out since.
    made_.keep();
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
