#include "http_server.h"

#include <array>
#include <chrono>
#include <iostream>

#include <poll.h>

namespace plenvik::leaderboard {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t thread_count = 64;  // Each open connection occupies one.
constexpr std::size_t largest_request = 16'384;
constexpr auto request_time = std::chrono::seconds(5);

bool readable_before(socket_t socket, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd wanted{.fd = socket, .events = POLLIN};
    return left > 0 && poll(&wanted, 1, static_cast<int>(left)) > 0;
}

/// The request line and the headers, or as much of them as comes within the limits.
std::string receive_request(socket_t socket) {
    const auto deadline = Clock::now() + request_time;
    std::string request;
    std::array<char, 4096> chunk{};
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < largest_request &&
           readable_before(socket, deadline)) {
        const ssize_t size = recv(socket, chunk.data(), chunk.size(), 0);
        if (size <= 0) {
            break;
        }
        request.append(chunk.data(), size);
    }
    return request;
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
    } catch (const std::exception& error) {
        response.status = 500;
        std::cerr << std::string("plenvik-rangliste: ") + error.what() + '\n';
    }
}

}  // namespace

HttpServer::HttpServer(Service& service) {
    // Answering ahead of the routing means that no request body is ever read.
    set_pre_routing_handler([&service](const auto& request, auto& response) {
        respond(service, request, response);
        return HandlerResponse::Handled;
    });
    new_task_queue = [] { return new httplib::ThreadPool(thread_count); };
    // The library's own choice, SO_REUSEPORT, would let a second service take half the requests unnoticed.
    set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

int HttpServer::open_port(const std::string& host, int port) {
    const int opened = port == 0 ? bind_to_any_port(host) : port;
    const bool bound = port == 0 ? opened > 0 : bind_to_port(host, port);
    // The library's backlog of five would turn away much of any burst.
    if (!bound || ::listen(svr_sock_, SOMAXCONN) != 0) {
        throw std::runtime_error("cannot listen on " + host + ':' + std::to_string(port));
    }
    return opened;
}

// Left to read the socket itself, the library takes headers for as long as they keep coming, until memory
// runs out. So it reads the request from a buffer instead, and appends its response to that.
bool HttpServer::process_and_close_socket(socket_t socket) {
    const std::string request = receive_request(socket);
    httplib::detail::BufferStream buffer;
    buffer.write(request.data(), request.size());
    bool closed = false;
    const bool answered = process_request(buffer, /*close_connection=*/true, closed, nullptr);
    const std::string response = buffer.get_buffer().substr(request.size());
    send(socket, response.data(), response.size(), MSG_NOSIGNAL);
    close(socket);
    return answered;
}

}  // namespace plenvik::leaderboard
