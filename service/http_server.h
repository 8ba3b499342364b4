#pragma once

#include <string>

#include <httplib.h>

#include "leaderboard/service.h"

namespace plenvik::leaderboard {

/// Puts the service on a port. A connection carries one request, which has a bounded size and a bounded
/// time to arrive in; one beyond either gets a status that says so. Requests are never logged: their
/// queries hold ids.
class HttpServer final : public httplib::Server {
public:
    explicit HttpServer(Service& service);

    /// Port 0 takes any free one. Returns the port, or throws std::runtime_error.
    int open_port(const std::string& host, int port);

private:
    /// The response to a request that has arrived whole.
    std::string answer(const std::string& request);

    bool process_and_close_socket(socket_t socket) override;
};

}  // namespace plenvik::leaderboard
