#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop/net/http_client.h"

namespace plenvik {

struct HttpLimits {
    /// One more makes the oldest give way. Resends alone do not get here: they time out first.
    std::size_t requests_in_flight = 16;
    std::chrono::milliseconds request_time = std::chrono::seconds(10);
    std::size_t reply_bytes = 16'384;
};

/// HTTP and HTTPS through libcurl, with certificates checked. Only a whole reply with status 200 is
/// delivered. No call waits for the network, and neither does the destructor.
///
/// The transfers run on a thread of their own, since merely loading the trusted certificates can take
/// as long as a takt. Handlers are called and destroyed on the owner's thread alone.
class CurlClient final : public HttpClient {
public:
    explicit CurlClient(HttpLimits limits = {});
    ~CurlClient() override;

    void get(const std::string& url, ReplyHandler on_reply) override;
    void poll() override;

private:
    class Transfer;
    using Transfers = std::list<Transfer>;
    struct CleanUp {
        void operator()(void* multi) const;
    };

    void work(const std::stop_token& stop);
    void start_waiting();
    void collect_finished();
    void finish(Transfers::iterator transfer);

    HttpLimits limits_;
    std::unique_ptr<void, CleanUp> multi_;
    Transfers running_;  ///< The worker's alone. Oldest first.
    std::mutex mutex_;   ///< Guards the next two.
    Transfers waiting_;
    Transfers finished_;
    std::jthread worker_;  ///< Last, so that it ends before anything it uses.
};

}  // namespace plenvik
