#include "desktop/net/local_client.h"

#include <cerrno>
#include <iostream>

#include "database/database.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/ranking.h"
#include "leaderboard/text.h"

namespace plenvik {
namespace {

using leaderboard::KeyFileUnusable;
using leaderboard::KeyRefused;

std::string key_file_of(const std::filesystem::path& database_file) {
    return database_file.filename().string() + ".key";
}

constexpr std::string_view put_back = "Lege die Sicherung des Schlüssels zurück in diesen Ordner:";

/// What is wrong with the key, and what the player can do, up to the folder; empty if the key is not the
/// trouble.
std::string key_trouble(const std::exception& error) {
    if (const auto* refused = dynamic_cast<const KeyRefused*>(&error)) {
        // A new key would give the player a second row beside their first, so the board waits for its own.
        const bool other_key = refused->reason() == KeyRefused::Reason::other_key;
        return std::string(other_key ? "passt nicht zu ihr" : "fehlt") +
               ". Ein neuer Schlüssel gäbe dir einen zweiten Eintrag in der Rangliste. " +
               std::string(put_back);
    }
    const auto* unusable = dynamic_cast<const KeyFileUnusable*>(&error);
    if (unusable == nullptr) {
        return {};
    }
    switch (unusable->fault()) {
        case KeyFileUnusable::Fault::open_to_others:
            return "ist auch für andere lesbar oder schreibbar. Gib nur dir selbst Zugriff darauf: "
                   "chmod 600. Er liegt im Ordner:";
        case KeyFileUnusable::Fault::not_a_key:
            return "ist unvollständig oder beschädigt. " + std::string(put_back);
        case KeyFileUnusable::Fault::not_a_regular_file:
            return "ist keine normale Datei. " + std::string(put_back);
        case KeyFileUnusable::Fault::link_to_nowhere:
            return "verweist auf eine Datei, die es nicht gibt. " + std::string(put_back);
        case KeyFileUnusable::Fault::cannot_be_read:
            return "lässt sich nicht lesen. Er liegt im Ordner:";
    }
    return {};
}

/// Why the board's own files cannot serve; empty if they are not the trouble.
std::string files_trouble(const std::exception& error) {
    if (dynamic_cast<const leaderboard::DatabaseInUse*>(&error) != nullptr) {
        return "ein anderes Programm benutzt sie gerade, zum Beispiel der Dienst plenvik-rangliste. "
               "Beende dieses Programm und öffne die Rangliste noch einmal. Sie liegt im Ordner:";
    }
    if (const auto* not_a_file = dynamic_cast<const DatabaseNotAFile*>(&error)) {
        return not_a_file->file().filename().string() +
               " ist keine normale Datei. Räume sie beiseite, dann beginnt eine neue Rangliste. Sie liegt im "
               "Ordner:";
    }
    if (const auto* unwritable = dynamic_cast<const leaderboard::DatabaseNotWritable*>(&error)) {
        const int cause = unwritable->cause().default_error_condition().value();
        const bool protected_ = cause == EROFS || cause == EACCES || cause == EPERM;
        // It may be a journal beside the board or the folder that is protected, and not the board itself.
        return protected_ ? "ihre Dateien sind schreibgeschützt. Sie liegen im Ordner:"
                          : "Plenvik kann nicht in ihre Dateien schreiben. Sie liegen im Ordner:";
    }
    return {};
}

/// Why the board cannot be opened, for the player, in German; empty where trying again may mend it.
std::string in_words(const std::exception& error, const std::filesystem::path& database_file) {
    if (const std::string trouble = key_trouble(error); !trouble.empty()) {
        return "Die Rangliste lässt sich nicht öffnen, denn ihr Schlüssel " + key_file_of(database_file) +
               ' ' + trouble;
    }
    if (const std::string trouble = files_trouble(error); !trouble.empty()) {
        return "Die Rangliste lässt sich nicht öffnen, denn " + trouble;
    }
    return {};
}

/// The id in a request's query; empty if it has none.
std::string id_asking(const std::string& url) {
    const std::size_t query = url.find('?');
    const auto variables = leaderboard::parse_query(query == std::string::npos ? "" : url.substr(query + 1));
    const auto id = variables ? variables->find("kundenid") : leaderboard::Variables::const_iterator{};
    return variables && id != variables->end() ? id->second : "";
}

/// Before ids had a key, the own board kept its one player's row under the plain hash, with neither key nor
/// check. While it holds no other row, a key made now gives nobody a second row.
bool holds_no_row_but_the_plain_one_of(const std::filesystem::path& board, const std::string& id) {
    return leaderboard::is_customer_id(id) &&
           leaderboard::Ranking::holds_no_row_but(DatabaseFile(board), leaderboard::unkeyed_hash(id));
}

}  // namespace

LocalClient::LocalClient(std::filesystem::path database_file) : database_file_(std::move(database_file)) {}

void LocalClient::get(const std::string& url, ReplyHandler on_reply) {
    requests_.emplace_back(url, std::move(on_reply));
}

void LocalClient::poll() {
    for (const auto& [url, on_reply] : std::exchange(requests_, {})) {
        if (const auto body = try_answer(url)) {
            on_reply(*body);
        }
    }
}

std::optional<Notice> LocalClient::take_notice() {
    if (notices_.empty()) {
        return std::nullopt;
    }
    Notice notice = std::move(notices_.front());
    notices_.pop_front();
    return notice;
}

std::optional<std::string> LocalClient::try_answer(const std::string& url) {
    try {
        const leaderboard::Reply reply = answer(url);
        in_trouble_ = false;
        return reply.status == leaderboard::Status::ok ? std::optional(reply.body) : std::nullopt;
    } catch (const std::exception& error) {
        service_.reset();  // Opened for reading only, it would stay so when the disk has recovered.
        if (!std::exchange(in_trouble_, true)) {
            std::cerr << "Plenvik: Die Rangliste " << database_file_ << " ist zurzeit nicht zugänglich ("
                      << error.what() << ").\n";
        }
        tell(in_words(error, database_file_));
        return std::nullopt;
    }
}

/// Once a run: the board is asked again every few takte while its window is open.
void LocalClient::tell(const std::string& text) {
    if (!text.empty() && told_.insert(text).second) {
        notices_.push_back({text, database_file_.parent_path().string()});
    }
}

leaderboard::Service& LocalClient::service_for(const std::string& url) {
    if (service_) {
        return *service_;
    }
    try {
        return service_.emplace(database_file_);
    } catch (const KeyRefused& refused) {
        if (refused.reason() != KeyRefused::Reason::rows_without_check ||
            !holds_no_row_but_the_plain_one_of(database_file_, id_asking(url))) {
            throw;
        }
        return service_.emplace(database_file_, std::filesystem::path{}, leaderboard::NewKey::made_over_rows);
    }
}

leaderboard::Reply LocalClient::answer(const std::string& url) {
    try {
        return service_for(url).answer(url);
    } catch (const DatabaseDamaged&) {
        service_.reset();
        const std::filesystem::path aside = move_aside(database_file_);
        tell("Die Rangliste war beschädigt, darum beginnt eine neue. Die alte bleibt als " +
             aside.filename().string() + " erhalten. Sie liegt im Ordner:");
        throw;
    }
}

}  // namespace plenvik
