// plenvik-service-load: the leaderboard service on loopback, under slow connections, a bounded loop of
// requests, 16 clients that each write at every request, and then 16 at the bottom of a crowded board beside
// 16 at its top. Each phase is bounded in count and in time, and the service ends with the program.
//
//     plenvik-service-load [--slow CONNECTIONS]... [--requests COUNT] [--players COUNT] [--seconds SECONDS]

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "crowded_board.h"
#include "leaderboard/ranking.h"
#include "leaderboard/requests.h"
#include "leaderboard/service_process.h"
#include "leaderboard/slow_clients.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int probes = 5;
constexpr auto probe_interval = 500ms;
constexpr auto patience = 60s;  // For any one request.
constexpr auto loop_time = 300s;
constexpr int loop_threads = 8;
constexpr int clients_of_a_kind = 16;

struct Options {
    std::vector<int> slow_counts;
    int requests = 20'000;
    int players = 1'000'000;
    int seconds = 10;  // For each phase of clients that ask again as soon as they are answered.
};

/// A number from the kernel's status of a process: "VmRSS" is its resident memory in KiB.
long status_of(pid_t process, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field) && line[field.size()] == ':') {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

std::string threads_and_memory(const ServiceProcess& service) {
    return std::to_string(status_of(service.id(), "Threads")) + " threads and " +
           std::to_string(status_of(service.id(), "VmRSS")) + " KiB resident";
}

/// Seconds from sending a request to its full reply; a negative number if none came.
double time_request(int port, const std::string& target) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(patience);
    client.set_read_timeout(patience);
    const auto start = Clock::now();
    const httplib::Result result = client.Get(target);
    const double seconds = Seconds(Clock::now() - start).count();
    return result && result->status == 200 ? seconds : -1;
}

/// The times of the requests that were answered, and how many were not.
struct Times {
    void add(double seconds) {
        if (seconds < 0) {
            ++failed;
        } else {
            answered.push_back(seconds);
        }
    }

    void add(const Times& more) {
        answered.insert(answered.end(), more.answered.begin(), more.answered.end());
        failed += more.failed;
    }

    double quantile(double share) {
        std::ranges::sort(answered);
        return answered.empty()
                   ? 0
                   : answered[static_cast<std::size_t>(share * static_cast<double>(answered.size() - 1))];
    }

    void report(const std::string& what) {
        std::cout << what << ": " << answered.size() << " answered, " << failed << " failed; median "
                  << quantile(0.5) << " s, 99th percentile " << quantile(0.99) << " s, longest "
                  << quantile(1) << " s\n";
    }

    std::vector<double> answered;
    long failed = 0;
};

/// Normal requests, one every half second, while `count` slow connections are open.
void under_slow_connections(const ServiceProcess& service, int count) {
    const SlowClients slow(service.port(), count, 200ms);
    std::this_thread::sleep_for(1s);  // Until the service has taken them all in.
    Times times;
    for (int probe = 0; probe < probes; ++probe) {
        times.add(time_request(service.port(), id_request));
        std::this_thread::sleep_for(probe_interval);
    }
    times.report("With " + std::to_string(count) + " slow connections, a normal request");
    std::cout << "    the service hung up on a slow one " << slow.hung_up() << " times; it has "
              << threads_and_memory(service) << '\n';
}

/// `count` requests from a few threads at once: page requests of 1000 players whose coins grow, and every
/// tenth a request for an id.
void in_a_loop(const ServiceProcess& service, int count) {
    const auto deadline = Clock::now() + loop_time;
    std::vector<std::future<Times>> threads;
    threads.reserve(loop_threads);
    const auto start = Clock::now();
    for (int thread = 0; thread < loop_threads; ++thread) {
        threads.push_back(std::async(std::launch::async, [&, thread] {
            Times times;
            for (int request = thread; request < count && Clock::now() < deadline; request += loop_threads) {
                const std::string target =
                    request % 10 == 0 ? id_request
                                      : page_request(10 + request % 90,
                                                     {{"rl_coins", std::to_string(request)},
                                                      {"rl_name", "Android" + std::to_string(request % 1000)},
                                                      {"rl_pages", std::to_string(request % 7)}});
                times.add(time_request(service.port(), target));
            }
            return times;
        }));
    }
    Times times;
    for (auto& thread : threads) {
        times.add(thread.get());
    }
    const double seconds = Seconds(Clock::now() - start).count();
    times.report(std::to_string(count) + " requests from " + std::to_string(loop_threads) + " threads");
    std::cout << "    in " << seconds << " s, " << static_cast<double>(times.answered.size()) / seconds
              << " a second\n";
}

/// What the clients of one kind ask: player `player`'s request, the `request`th of that player.
using Asking = std::function<std::string(int player, int request)>;

/// Clients that ask again as soon as they are answered, until the time is up, each as one player.
std::future<Times> clients(const ServiceProcess& service, int first_player, Seconds time, Asking asking) {
    return std::async(std::launch::async, [&service, first_player, time, asking = std::move(asking)] {
        const auto deadline = Clock::now() + time;
        std::vector<std::future<Times>> players;
        players.reserve(clients_of_a_kind);
        for (int player = first_player; player < first_player + clients_of_a_kind; ++player) {
            players.push_back(std::async(std::launch::async, [&, player] {
                Times times;
                for (int request = 0; Clock::now() < deadline; ++request) {
                    times.add(time_request(service.port(), asking(player, request)));
                }
                return times;
            }));
        }
        Times times;
        for (auto& player : players) {
            times.add(player.get());
        }
        return times;
    });
}

void report_clients(Times times, const std::string& what, Seconds time) {
    times.report(std::to_string(clients_of_a_kind) + " clients " + what);
    std::cout << "    " << static_cast<double>(times.answered.size()) / time.count() << " a second\n";
}

/// A request whose totals have grown since the player's last one, unless `request` is the same, so that it is
/// a write that the service acknowledges.
std::string grown(int player, int request, const std::string& coins, std::int64_t page) {
    return page_request(player, {{"rl_coins", coins},
                                 {"rl_latinum", std::to_string(request + 1)},
                                 {"rl_pages", std::to_string(page)}});
}

/// What an acknowledged write costs, with the syncs that it waits for.
void writing_clients(const ServiceProcess& service, Seconds time) {
    report_clients(
        clients(service, 10, time, [](int player, int request) { return grown(player, request, "0", 0); })
            .get(),
        "that each write at every request", time);
}

/// New players, at the bottom, each asking for a page near the end, while as many at the top ask for the
/// first page: with the same totals each time, so that only the first request writes, and then with totals
/// grown at each.
void bottom_and_top(const ServiceProcess& service, int players, Seconds time) {
    // A page beyond the end would cost nothing.
    const std::int64_t last_page = std::max(players / leaderboard::Ranking::rows_per_page - 1, 0L);
    for (const bool growing : {false, true}) {
        const auto asking = [growing](const std::string& coins, std::int64_t page) {
            return [=](int player, int request) { return grown(player, growing ? request : 0, coins, page); };
        };
        auto bottom = clients(service, 60, time, asking("0", last_page));
        auto top = clients(service, 80, time, asking("200000000", 0));
        const std::string totals =
            growing ? ", their totals grown at each request" : ", their totals the same";
        report_clients(bottom.get(), "at the bottom of " + std::to_string(players) + " players" + totals,
                       time);
        report_clients(top.get(), "at the top beside them" + totals, time);
    }
}

std::optional<Options> parse_options(std::span<char*> arguments) {
    Options options;
    for (; arguments.size() >= 2; arguments = arguments.subspan(2)) {
        const std::string_view name = arguments[0];
        const std::string_view value = arguments[1];
        int number = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), number).ptr !=
                value.data() + value.size() ||
            number < 0 || number > 1'000'000) {
            return std::nullopt;
        }
        if (name == "--slow") {
            options.slow_counts.push_back(number);
        } else if (name == "--requests") {
            options.requests = number;
        } else if (name == "--players") {
            options.players = number;
        } else if (name == "--seconds") {
            options.seconds = number;
        } else {
            return std::nullopt;
        }
    }
    if (options.slow_counts.empty()) {
        options.slow_counts = {300, 500};
    }
    return arguments.empty() ? std::optional(options) : std::nullopt;
}

int run(std::span<char*> arguments) {
    const auto options = parse_options(arguments);
    if (!options) {
        std::cerr
            << "Usage: plenvik-service-load [--slow CONNECTIONS]... [--requests COUNT] [--players COUNT] "
               "[--seconds SECONDS]\n"
               "Defaults: --slow 300 --slow 500 --requests 20000 --players 1000000 --seconds 10\n";
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << std::unitbuf;  // Each figure as soon as it is known.
    const TempFolder folder;
    const std::filesystem::path board = folder.path() / "board.db";
    std::optional<ServiceProcess> service(board);
    if (service->port() == 0) {
        std::cerr << "plenvik-service-load: the service did not start\n";
        return 1;
    }
    time_request(service->port(), page_request(10));
    std::cout << "At the start the service has " << threads_and_memory(*service) << '\n';
    in_a_loop(*service, options->requests);
    std::cout << "After the loop it has " << threads_and_memory(*service) << '\n';
    for (const int count : options->slow_counts) {
        under_slow_connections(*service, count);
    }
    in_a_loop(*service, options->requests);
    std::cout << "After a second loop it has " << threads_and_memory(*service) << '\n';
    const Seconds phase(options->seconds);
    writing_clients(*service, phase);
    if (!service->stop()) {
        return 1;
    }
    leaderboard::add_players(board, options->players);
    const auto start = Clock::now();
    service.emplace(board);
    std::cout << "With " << options->players << " players more, the service started in "
              << Seconds(Clock::now() - start).count() << " s and has " << threads_and_memory(*service)
              << '\n';
    bottom_and_top(*service, options->players, phase);
    return service->stop() ? 0 : 1;
}

}  // namespace
}  // namespace plenvik

int main(int argc, char** argv) {
    try {
        return plenvik::run(std::span(argv, argc).subspan(1));
    } catch (const std::exception& error) {
        std::cerr << "plenvik-service-load: " << error.what() << '\n';
        return 1;
    }
}
