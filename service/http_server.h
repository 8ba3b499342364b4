#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <httplib.h>

#include "leaderboard/service.h"
#include "worker_pool.h"

namespace plenvik::leaderboard {

/// Puts the service on a port. A connection carries the requests that the client sends before the replies
/// come, each of a bounded size and with a bounded time to arrive in; one beyond either gets a status that
/// says so. Requests are never logged: their
/// queries hold ids.
class HttpServer final : public httplib::Server {
public:
    HttpServer();

    /// Port 0 takes any free one. Returns the port, or throws std::runtime_error. Taken before the service
    /// is built, so that a busy port refuses the start before the database is opened.
    int open_port(const std::string& host, int port);

    /// Before listening: the workers that will answer, as many of `count` as the system makes.
    const WorkerPool& make_workers(std::size_t count);

    /// Before listening.
    void answer_with(Service& service);

private:
    struct Answer {
        std::string response;
        /// Whether the response says that the connection closes, which `last` makes it say.
        bool closed = false;
    };

    /// The response to a request that has arrived whole.
    Answer answer(const std::string& request, bool last);

    bool process_and_close_socket(socket_t socket) override;

    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace plenvik::leaderboard
