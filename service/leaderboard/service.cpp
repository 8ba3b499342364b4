#include "leaderboard/service.h"

#include <charconv>
#include <optional>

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
                         bool key_found) {
    const std::string cause = key_found ? " was made with another key than the one in " + key_file.string()
                                        : " was made with a key that " + key_file.string() +
                                              " should hold, but there is no such file";
    throw KeyRefused(database_file.string() + cause +
                     ". Nothing was changed: put the key's backup there, or name it with --key-file, "
                     "and its players reach their rows again.");
}

/// A new key only where no row can be stored under another: in a new database, or in one from before the ids
/// had a key, whose rows are under the plain hash. A database from before the check takes the key there is.
IdKey key_of(Ranking& ranking, const std::filesystem::path& database_file,
             const std::filesystem::path& key_file) {
    std::optional<IdKey> key = read_key(key_file);
    if (!ranking.key_check()) {
        key = key ? key : make_key(key_file);
        ranking.record_key_check(key_check(*key));  // Of two services that start at once, the first wins.
    }
    if (!key || ranking.key_check() != key_check(*key)) {
        refuse(database_file, key_file, key.has_value());
    }
    return *key;
}

}  // namespace

Service::Service(const std::filesystem::path& database_file, const std::filesystem::path& key_file)
    : ranking_(database_file),
      key_(key_of(ranking_, database_file, key_file.empty() ? beside(database_file) : key_file)) {}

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
