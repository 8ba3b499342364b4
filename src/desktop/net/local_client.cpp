#include "desktop/net/local_client.h"

#include <iostream>

namespace plenvik {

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
        if (dynamic_cast<const leaderboard::KeyRefused*>(&error) != nullptr &&
            !std::exchange(told_key_lost_, true)) {
            tell_key_lost();
        }
        return std::nullopt;
    }
}

/// A new key would give the player a second row beside their first, so the board waits for its own.
void LocalClient::tell_key_lost() {
    std::filesystem::path key_file = database_file_;
    key_file += ".key";
    notice_ = Notice{.text = "Die Rangliste lässt sich nicht öffnen, denn ihr Schlüssel " +
                             key_file.filename().string() +
                             " fehlt oder passt nicht. Lege seine Sicherung zurück in den Ordner:",
                     .place = database_file_.parent_path().string()};
}

leaderboard::Reply LocalClient::answer(const std::string& url) {
    try {
        return (service_ ? *service_ : service_.emplace(database_file_)).answer(url);
    } catch (const DatabaseDamaged&) {
        service_.reset();
        move_aside(database_file_);
        throw;
    }
}

}  // namespace plenvik
