#include "http_server.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <system_error>
#include <utility>

#include <netdb.h>
#include <poll.h>

namespace plenvik::leaderboard {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t largest_request = 16'384;
constexpr auto arrival_time = 2s;
constexpr std::size_t requests_per_connection = 100;
constexpr auto parting_time = 1s;

enum class Arrival { whole, too_large, too_slow, broken_off };

struct Received {
    std::string text;
    Arrival arrival = Arrival::broken_off;
};

bool readable_before(socket_t socket, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd wanted{.fd = socket, .events = POLLIN};
    return left >= 0 && poll(&wanted, 1, static_cast<int>(left)) > 0;
}

/// The request line and the headers of the next request, or as much of them as comes within the limits. What
/// was read beyond them, the start of the next request that the client sent without waiting, stays in
/// `unread`.
Received receive_request(socket_t socket, std::string& unread) {
    const auto deadline = Clock::now() + arrival_time;
    Received request{std::move(unread)};
    unread.clear();
    std::array<char, 4096> chunk{};
    std::size_t end = 0;
    while ((end = request.text.find("\r\n\r\n")) == std::string::npos || end + 4 > largest_request) {
        if (request.text.size() >= largest_request) {
            request.arrival = Arrival::too_large;
            return request;
        }
        if (!readable_before(socket, deadline)) {
            request.arrival = Arrival::too_slow;
            return request;
        }
        // Never past the bound, so that where it falls does not depend on how the bytes arrive.
        const ssize_t size =
            recv(socket, chunk.data(), std::min(chunk.size(), largest_request - request.text.size()), 0);
        if (size <= 0) {
            return request;
        }
        request.text.append(chunk.data(), size);
    }
    unread = request.text.substr(end + 4);
    request.text.resize(end + 4);
    request.arrival = Arrival::whole;
    return request;
}

std::string refusal(int status, const char* reason) {
    return "HTTP/1.1 " + std::to_string(status) + ' ' + reason +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

/// Closing while some of the request is still unread would reset the connection, and the client might then
/// lose the reply. So the service stops sending, and reads on until the client hangs up, for a while.
void hang_up(socket_t socket, std::chrono::milliseconds patience) {
    shutdown(socket, SHUT_WR);
    const auto deadline = Clock::now() + patience;
    std::array<char, 4096> chunk{};
    while (readable_before(socket, deadline) && recv(socket, chunk.data(), chunk.size(), 0) > 0) {
    }
    close(socket);
}

void respond(Service& service, const httplib::Request& request, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    if (request.method != "GET") {
        response.status = 405;
        response.set_header("Allow", "GET");
        return;
    }
    try {
        const Reply reply = service.answer(request.target);
        response.status = static_cast<int>(reply.status);
        response.set_content(reply.body, "application/x-www-form-urlencoded");
    } catch (const DatabaseGone& gone) {
        response.status = 503;
        if (gone.first()) {
            std::cerr << std::string("plenvik-rangliste: ") + gone.what() + ".\n";
        }
    } catch (const std::exception& error) {
        response.status = 500;
        std::cerr << std::string("plenvik-rangliste: ") + error.what() + '\n';
    }
}

}  // namespace

HttpServer::HttpServer() {
    // The library takes the pool over, and ends it when it stops listening.
    new_task_queue = [this] { return workers_.release(); };
    // What the replies that keep a connection open tell of it.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(arrival_time).count());
    set_keep_alive_max_count(requests_per_connection);
    // The library's own choice, SO_REUSEPORT, would let a second service take half the requests unnoticed.
    set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

int HttpServer::open_port(const std::string& host, int port) {
    // The library binds to no address where the name resolves to none, and leaves the cause unsaid.
    const addrinfo hints{.ai_flags = AI_PASSIVE, .ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0) {
        throw std::runtime_error(
            "cannot listen on " + host + ':' + std::to_string(port) + ": the address cannot be resolved (" +
            gai_strerror(error) +
            "). Name it by a number, such as 127.0.0.1, or by a name that resolves. Nothing "
            "was changed.");
    }
    freeaddrinfo(found);
    const int opened = port == 0 ? bind_to_any_port(host) : port;
    const bool bound = port == 0 ? opened > 0 : bind_to_port(host, port);
    // The library's backlog of five would turn away much of any burst.
    if (!bound || ::listen(svr_sock_, SOMAXCONN) != 0) {
        const std::error_code cause(errno, std::generic_category());
        throw std::runtime_error("cannot listen on " + host + ':' + std::to_string(port) + ": " +
                                 cause.message() + ". Nothing was changed.");
    }
    return opened;
}

const WorkerPool& HttpServer::make_workers(std::size_t count) {
    workers_ = std::make_unique<WorkerPool>(count);
    return *workers_;
}

void HttpServer::answer_with(Service& service) {
    // Answering ahead of the routing means that no request body is ever read.
    set_pre_routing_handler([&service](const auto& request, auto& response) {
        respond(service, request, response);
        return HandlerResponse::Handled;
    });
}

HttpServer::Answer HttpServer::answer(const std::string& request, bool last) {
    httplib::detail::BufferStream buffer;
    buffer.write(request.data(), request.size());
    bool closed = last;
    // Called once the library has read the headers, and has found whether the client keeps the connection. A
    // body is never read, so the connection cannot go on past one either: its bytes would be read as a
    // request. Where it closes, the reply says so, also to an older client that would take it as said.
    const auto say_where_it_closes = [&closed](httplib::Request& parsed) {
        closed = closed || parsed.has_header("Content-Length") || parsed.has_header("Transfer-Encoding");
        if (closed) {
            parsed.headers.erase("Connection");
            parsed.set_header("Connection", "close");
        }
    };
    process_request(buffer, last, closed, say_where_it_closes);
    return {buffer.get_buffer().substr(request.size()), closed};
}

// Left to read the socket itself, the library takes headers for as long as they keep coming, until memory
// runs out, and waits for each byte as long as for the first. So each request is read here, whole within
// bounds of size and time, and the library reads it from a buffer and appends its response to that.
//
// A client may send its requests on one connection without waiting for the replies, and each is answered in
// turn. The connection stays open only while the next request is already on its way, so that a client that
// waits holds no worker: the reply before a pause says that the connection closes, and a client sends what
// follows on a new one.
bool HttpServer::process_and_close_socket(socket_t socket) {
    std::string unread;
    Received request;
    for (std::size_t count = 1; count <= requests_per_connection; ++count) {
        request = receive_request(socket, unread);
        std::string response;
        bool closed = true;
        switch (request.arrival) {
            case Arrival::whole: {
                const bool waiting = !unread.empty() || readable_before(socket, Clock::now());
                Answer answered = answer(request.text, !waiting || count == requests_per_connection);
                response = std::move(answered.response);
                closed = answered.closed;
                break;
            }
            case Arrival::too_large:
                response = request.text.find("\r\n") == std::string::npos
                               ? refusal(414, "URI Too Long")
                               : refusal(431, "Request Header Fields Too Large");
                break;
            case Arrival::too_slow:
                response = refusal(408, "Request Timeout");
                break;
            case Arrival::broken_off:
                break;
        }
        send(socket, response.data(), response.size(), MSG_NOSIGNAL);
        if (closed) {
            break;
        }
    }
    // A client too slow to send its request in time would only hold the worker longer.
    hang_up(socket, request.arrival == Arrival::too_slow ? 0s : parting_time);
    return request.arrival == Arrival::whole;
}

}  // namespace plenvik::leaderboard
