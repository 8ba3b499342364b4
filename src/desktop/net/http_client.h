#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "desktop/notice.h"
#include "platform/http.h"

namespace plenvik {

class HttpClient : public Http {
public:
    /// Delivers the replies that have arrived. The main loop calls it at least once a takt.
    virtual void poll() = 0;

    /// What the player must know of the leaderboard, once: that their row cannot be reached for good.
    /// Failures that a resend may mend are nobody's news.
    virtual std::optional<Notice> take_notice() { return std::nullopt; }
};

/// The client for the leaderboard at `address`. With an empty address the requests are answered
/// in process from a database in `folder`; their URLs then start with "/plenvik_x/".
std::unique_ptr<HttpClient> make_http_client(std::string_view address, const std::filesystem::path& folder);

}  // namespace plenvik
