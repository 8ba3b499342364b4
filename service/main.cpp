// plenvik-rangliste: serves one leaderboard to many players over HTTP.

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "http_server.h"
#include "leaderboard/service.h"
#include "worker_pool.h"

namespace plenvik::leaderboard {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view usage =
    "Usage: plenvik-rangliste --port N --db FILE [--key-file FILE] [--host ADDRESS] [--new-key]\n"
    "Listens on 127.0.0.1 unless --host says otherwise. Port 0 takes any free port.\n"
    "No id is stored, only a keyed hash of each, under the secret key in the key file: FILE with .key\n"
    "added, unless --key-file names another. The key is made at the first start, and only its owner may\n"
    "read the key file.\n"
    "A database that holds rows but no check of their key does not start without its key file: put the\n"
    "key's backup in place, or name it with --key-file. --new-key makes a new key all the same, and gives\n"
    "every player whose row lies under the lost key a second row. Use it only if there is no backup, or if\n"
    "the rows were stored under the plain hash of earlier versions.\n";

struct Options {
    std::string host = "127.0.0.1";
    int port = -1;
    std::string database_file;
    std::string key_file;
    NewKey new_key = NewKey::refused;
};

/// A whole number from 0 to 65535 with no sign and no leading zero, since 08 is no port that an operator
/// means.
int parse_port(std::string_view text) {
    const char* end = text.data() + text.size();
    std::uint16_t port = 0;
    const auto result = std::from_chars(text.data(), end, port);
    const bool plain = result.ec == std::errc{} && result.ptr == end && (text.size() == 1 || text[0] != '0');
    return plain ? port : -1;
}

/// The options, or nothing; then `fault` says what is wrong with them, if more than the usage tells.
std::optional<Options> parse_options(std::span<char*> arguments, std::string& fault) {
    Options options;
    while (!arguments.empty()) {
        const std::string_view name = arguments[0];
        if (name == "--new-key") {
            options.new_key = NewKey::made_over_rows;
            arguments = arguments.subspan(1);
            continue;
        }
        if (arguments.size() < 2) {
            return std::nullopt;
        }
        const std::string_view value = arguments[1];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--port") {
            options.port = parse_port(value);
            if (options.port < 0) {
                fault = "--port " + std::string(value) + ": a port is a whole number from 0 to 65535, " +
                        "written without a leading zero";
                return std::nullopt;
            }
        } else if (name == "--db") {
            options.database_file = value;
        } else if (name == "--key-file" && value.empty()) {
            fault = "--key-file names no file: leave it out to keep the key beside the database";
            return std::nullopt;
        } else if (name == "--key-file") {
            options.key_file = value;
        } else {
            return std::nullopt;
        }
        arguments = arguments.subspan(2);
    }
    const bool complete = !options.host.empty() && options.port >= 0 && !options.database_file.empty();
    return complete ? std::optional(options) : std::nullopt;
}

/// Blocks them in this thread, so that they wait until they are asked for.
sigset_t block_stop_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

/// A thread that stops the server at the first stop signal, once the server runs: one not yet running would
/// miss the stop. Made before the workers, which may take every thread that the system has left.
std::jthread stop_at_signal(HttpServer& server) {
    return std::jthread([&server](const std::stop_token& ending) {
        const sigset_t stop_signals = block_stop_signals();
        constexpr timespec interval{.tv_nsec = 100'000'000};
        bool asked = false;
        while (!ending.stop_requested()) {
            asked = asked || sigtimedwait(&stop_signals, nullptr, &interval) > 0;
            if (asked && server.is_running()) {
                server.stop();
                return;
            }
            if (asked) {
                std::this_thread::sleep_for(10ms);
            }
        }
    });
}

/// The first line of the standard output, which tells how many workers answer and, where fewer than the
/// service wants, why.
std::string listening(const Options& options, int port, const WorkerPlan& plan, const WorkerPool& workers) {
    std::string line = "Listening on " + options.host + ':' + std::to_string(port) + " with ";
    if (workers.refused()) {
        return line + std::to_string(workers.size()) + " of " + std::to_string(plan.count) +
               " workers: the system made no more (" + workers.refused().message() + ')';
    }
    line += std::to_string(workers.size()) + " workers";
    return plan.bound.empty() ? line : line + ", as many as " + plan.bound + ", allows";
}

/// Why no worker could be made, for a refused start.
std::string no_worker(const WorkerPlan& plan, std::error_code cause) {
    return "no worker can be made to answer requests: " +
           (cause ? cause.message() : plan.bound + ", leaves none") +
           ". Raise the process limit (ulimit -u) or the address space (ulimit -v). Nothing was changed.";
}

/// What the operator may do about what befell a file of the database named `named`, after what() has said
/// what that is.
std::string what_to_do(const plenvik::DatabaseError& error, const std::filesystem::path& named) {
    using enum plenvik::DatabaseError::Kind;
    const std::filesystem::path& file = error.file();
    std::error_code unknown;
    const std::filesystem::path database = plenvik::resolved(named, unknown);
    switch (error.kind()) {
        case not_a_file_name:
            return file.has_filename()
                       ? ": name the database by its path, such as ./" + file.string()
                       : ": name the database itself, such as " + (file / "rangliste.db").string();
        case too_long:
            return file.string().size() > plenvik::longest_database_path()
                       ? ": move it to a folder with a shorter path"
                       : ": give it a shorter name";
        case not_a_regular_file:
            // What lies there holds nothing of the database, so moving it aside loses nothing.
            return file == database ? ": move it aside, or name the database by another path"
                                    : ": move it aside, which loses no row";
        case link_to_nowhere:
            return ": remove the link, or put the journal that it names in its place";
        case link: {
            if (!plenvik::symbolic_link(file).empty()) {
                return ": put the journal itself in its place";
            }
            // A journal beside the link to the database, named as the link is.
            const std::string beside = std::filesystem::absolute(named, unknown).string();
            return ". Move it to " + database.string() +
                   file.string().substr(std::min(beside.size(), file.string().size())) +
                   ", or put the database in place of the link";
        }
        case more_names_than_one:
            return ". Give it one name, removing the others (find / -samefile " + file.string() +
                   " lists them)";
        default:
            return "";
    }
}

/// A refusal of the start that names its file itself. The start has taken back whatever it made.
void tell_refused(const std::exception& error, const std::string& advice = "") {
    std::cerr << "plenvik-rangliste: " << error.what() << advice << ". Nothing was changed.\n";
}

/// Returns once the requests under way are answered; false if the server broke down.
bool run(const Options& options) {
    HttpServer server;
    const int port = server.open_port(options.host, options.port);
    const WorkerPlan plan = plan_workers();
    if (plan.count == 0) {
        throw std::runtime_error(no_worker(plan, {}));
    }
    std::jthread stopping;
    try {
        stopping = stop_at_signal(server);
    } catch (const std::system_error& error) {
        throw std::runtime_error(no_worker(plan, error.code()));
    }
    const WorkerPool& workers = server.make_workers(plan.count);
    if (workers.size() == 0) {
        throw std::runtime_error(no_worker(plan, workers.refused()));
    }
    // Until the main thread blocks the stop signals, a stop signal may end the service as it stands.
    Service service(options.database_file, options.key_file, options.new_key);
    if (!service.passed_over().empty()) {
        std::cerr << "plenvik-rangliste: " << service.passed_over() << '\n';
    }
    if (const std::error_code unguarded = service.unguarded()) {
        std::cerr << "plenvik-rangliste: " << options.database_file
                  << " cannot be locked on its file system (" << unguarded.message()
                  << "), so nothing keeps a second service off it: start no other on it.\n";
    }
    block_stop_signals();
    server.answer_with(service);
    std::cout << listening(options, port, plan, workers) << std::endl;
    return server.listen_after_bind();
}

}  // namespace
}  // namespace plenvik::leaderboard

int main(int argc, char** argv) {
    using namespace plenvik::leaderboard;
    std::string fault;
    const auto options = parse_options(std::span(argv, argc).subspan(1), fault);
    if (!options) {
        std::cerr << (fault.empty() ? "" : "plenvik-rangliste: " + fault + ".\n") << usage;
        return 2;
    }
    try {
        return run(*options) ? 0 : 1;
    } catch (const KeyFileUnusable& error) {
        tell_refused(error);
    } catch (const JournalRefused& error) {
        tell_refused(error);
    } catch (const DatabaseNotWritable& error) {
        std::cerr << "plenvik-rangliste: " << error.what() << '\n';
    } catch (const plenvik::DatabaseError& error) {
        if (error.no_file_to_open()) {
            tell_refused(error, what_to_do(error, options->database_file));
        } else {
            std::cerr << "plenvik-rangliste: " << options->database_file << ": " << error.what()
                      << what_to_do(error, options->database_file) << ". Nothing was changed.\n";
        }
    } catch (const std::system_error& error) {
        tell_refused(error);  // Such as a key that cannot be written, on a full disk.
    } catch (const std::exception& error) {
        std::cerr << "plenvik-rangliste: " << error.what() << '\n';
    }
    return 1;
}
