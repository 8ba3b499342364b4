#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace plenvik {

/// A blocking connection to a port of loopback, whose calls give up after ten seconds. Throws if it fails.
inline int connect_to_loopback(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval patience{.tv_sec = 10};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    if (socket < 0 || connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        throw std::runtime_error("cannot connect to the service");
    }
    return socket;
}

/// Connections to a port of loopback that each send a request a byte at a time and never finish it. When the
/// service hangs up on one, it connects again at once, as an attacker would. All of them close with this.
class SlowClients {
public:
    SlowClients(int port, int count, std::chrono::milliseconds interval)
        : port_(port), sockets_(count, -1), thread_([this, interval](const std::stop_token& stop) {
              while (!stop.stop_requested()) {
                  trickle();
                  ++passes_;
                  passes_.notify_all();
                  std::this_thread::sleep_for(interval);
              }
          }) {}
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;
    ~SlowClients() {
        thread_.request_stop();
        thread_.join();
        for (const int socket : sockets_) {
            close(socket);
        }
    }

    /// How often the service has hung up on one so far.
    int hung_up() const { return hung_up_; }

    /// Returns once `count` more passes over all connections have ended.
    void wait_for_passes(int count) const {
        const int target = passes_ + count;
        for (int seen = passes_; seen < target; seen = passes_) {
            passes_.wait(seen);
        }
    }

private:
    /// Headers without an end: the request line, then one header that never stops growing.
    static char byte_at(std::size_t sent) {
        constexpr std::string_view start =
            "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        return sent < start.size() ? start[sent] : 'x';
    }

    /// Sends each connection its next byte, and replaces those that the service has answered or closed.
    void trickle() {
        sent_.resize(sockets_.size());
        for (std::size_t i = 0; i < sockets_.size(); ++i) {
            char answer = 0;
            const bool open = sockets_[i] >= 0 &&
                              recv(sockets_[i], &answer, 1, MSG_DONTWAIT | MSG_PEEK) < 0 &&
                              (errno == EAGAIN || errno == EWOULDBLOCK);
            if (!open) {
                hung_up_ += sockets_[i] >= 0 ? 1 : 0;
                close(sockets_[i]);
                sockets_[i] = connect_to_loopback(port_);
                sent_[i] = 0;
            }
            const char byte = byte_at(sent_[i]++);
            send(sockets_[i], &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }

    int port_;
    std::vector<int> sockets_;
    std::vector<std::size_t> sent_;
    std::atomic<int> hung_up_ = 0;
    std::atomic<int> passes_ = 0;
    std::jthread thread_;
};

}  // namespace plenvik
