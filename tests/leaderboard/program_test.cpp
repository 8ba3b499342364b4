#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "leaderboard/requests.h"
#include "leaderboard/service_process.h"
#include "leaderboard/slow_clients.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Sends the request, a byte each `pause` unless that is zero and until the service answers, and then reads
/// until it hangs up. Returns the status line of the reply, "reset" if the connection was reset, or "".
std::string status_line(int port, std::string_view request, std::chrono::milliseconds pause = 0ms) {
    const int socket = connect_to_loopback(port);
    const auto answered = [socket] {
        char byte = 0;
        return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
    };
    bool sent = true;
    for (std::size_t at = 0; sent && at < request.size() && !answered();) {
        const std::size_t part = pause > 0ms ? 1 : request.size() - at;
        const ssize_t size = send(socket, request.data() + at, part, MSG_NOSIGNAL);
        sent = size > 0;
        at += sent ? size : 0;
        std::this_thread::sleep_for(pause);
    }
    std::string reply;
    std::array<char, 4096> chunk{};
    ssize_t size = 0;
    while ((size = recv(socket, chunk.data(), chunk.size(), 0)) > 0) {
        reply.append(chunk.data(), size);
    }
    const bool reset = !sent || size < 0;
    close(socket);
    return reset ? "reset" : reply.substr(0, reply.find("\r\n"));
}

class ServiceProgram : public testing::Test {
protected:
    httplib::Client client() const { return httplib::Client("127.0.0.1", service.port()); }
    static int status(const httplib::Result& result) { return result ? result->status : 0; }

    TempFolder folder;
    ServiceProcess service{folder.path() / "board.db"};
};

TEST_F(ServiceProgram, ServesItsTwoPathsAndNothingElse) {
    EXPECT_EQ(status(client().Get(id_request)), 200);
    EXPECT_EQ(status(client().Get(page_request(10))), 200);
    EXPECT_EQ(status(client().Get(page_request(10, {{"rl_coins", "-1"}}))), 400);
    EXPECT_EQ(status(client().Get(page_request(10, {{"rl_name", std::string(9000, 'x')}}))), 414);
    EXPECT_EQ(status(client().Get("/board.db")), 404);
    EXPECT_EQ(status(client().Head(page_request(10))), 405);
    EXPECT_TRUE(service.stop());
}

TEST_F(ServiceProgram, DoesNotReadAFloodOfHeadersNorAnEndlessTargetButSaysSo) {
    const std::string filler = "Filler: " + std::string(1000, 'x') + "\r\n";
    std::string flood = "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int count = 0; count < 100; ++count) {
        flood += filler;
    }
    const auto endless_target = [](std::size_t length) {
        return "GET /plenvik_x/rangliste.php?rl_name=" + std::string(length, 'x') + " HTTP/1.1\r\n\r\n";
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(status_line(service.port(), flood + "\r\n"),
                  "HTTP/1.1 431 Request Header Fields Too Large");
        EXPECT_EQ(status_line(service.port(), endless_target(20'000)), "HTTP/1.1 414 URI Too Long");
        EXPECT_EQ(status_line(service.port(), endless_target(1'000'000)), "HTTP/1.1 414 URI Too Long");
    }
    EXPECT_EQ(status_line(service.port(), endless_target(9000)), "HTTP/1.1 414 URI Too Long");
    EXPECT_EQ(status(client().Get(id_request)), 200);
}

TEST_F(ServiceProgram, GivesARequestTwoSecondsToArrive) {
    const std::string request = "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    EXPECT_EQ(status_line(service.port(), request + "\r\n", 15ms), "HTTP/1.1 200 OK");
    const auto start = Clock::now();
    EXPECT_EQ(status_line(service.port(), request + "X-Slow: " + std::string(1000, 'x'), 100ms),
              "HTTP/1.1 408 Request Timeout");
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST_F(ServiceProgram, AnswersPromptlyWhileThreeHundredConnectionsTrickle) {
    const SlowClients slow(service.port(), 300, 200ms);
    std::this_thread::sleep_for(500ms);
    for (int request = 0; request < 3; ++request) {
        const auto start = Clock::now();
        EXPECT_EQ(status(client().Get(id_request)), 200);
        EXPECT_LT(Clock::now() - start, 2s);
    }
}

TEST_F(ServiceProgram, EntersEveryPlayerOfABurst) {
    std::vector<std::future<int>> statuses;
    for (int player = 10; player < 50; ++player) {
        statuses.push_back(std::async(std::launch::async,
                                      [this, player] { return status(client().Get(page_request(player))); }));
    }
    for (auto& answered : statuses) {
        EXPECT_EQ(answered.get(), 200);
    }
    const httplib::Result last = client().Get(page_request(50));
    ASSERT_TRUE(last);
    EXPECT_THAT(last->body, testing::EndsWith("ok%3B41"));
}

TEST_F(ServiceProgram, DoesNotShareItsPort) {
    EXPECT_EQ(ServiceProcess(folder.path() / "other.db", service.port()).port(), 0);
}

}  // namespace
}  // namespace plenvik
