#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/net/http_client.h"
#include "leaderboard/service.h"

namespace plenvik {

/// Answers each request at the next poll, with the leaderboard service's own code and no network.
/// The database is opened at first use. While it fails, requests go unanswered; a damaged one is moved aside,
/// and a board that its key no longer opens is left alone and told of.
class LocalClient final : public HttpClient {
public:
    explicit LocalClient(std::filesystem::path database_file);

    void get(const std::string& url, ReplyHandler on_reply) override;
    void poll() override;
    std::optional<Notice> take_notice() override { return std::exchange(notice_, std::nullopt); }

private:
    std::optional<std::string> try_answer(const std::string& url);
    leaderboard::Reply answer(const std::string& url);
    void tell_key_lost();

    std::filesystem::path database_file_;
    std::optional<leaderboard::Service> service_;
    std::vector<std::pair<std::string, ReplyHandler>> requests_;
    bool in_trouble_ = false;
    std::optional<Notice> notice_;
    bool told_key_lost_ = false;
};

}  // namespace plenvik
