#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/net/http_client.h"
#include "leaderboard/service.h"

namespace plenvik {

/// Answers each request at the next poll, with the leaderboard service's own code and no network.
/// The database is opened at first use. While it fails, requests go unanswered. A damaged one is moved aside,
/// and a board that its key cannot open, or that cannot be written, is left alone; the player is told of
/// each cause, with the folder, once a run.
class LocalClient final : public HttpClient {
public:
    explicit LocalClient(std::filesystem::path database_file);

    void get(const std::string& url, ReplyHandler on_reply) override;
    void poll() override;
    std::optional<Notice> take_notice() override;

private:
    std::optional<std::string> try_answer(const std::string& url);
    leaderboard::Reply answer(const std::string& url);
    leaderboard::Service& service_for(const std::string& url);
    bool put_damaged_aside();
    void tidy_board() const;
    void tell(const std::string& text, const std::filesystem::path& folder);

    std::filesystem::path database_file_;
    std::optional<leaderboard::Service> service_;
    std::vector<std::pair<std::string, ReplyHandler>> requests_;
    bool in_trouble_ = false;
    std::deque<Notice> notices_;
    std::set<std::string, std::less<>> told_;
};

}  // namespace plenvik
