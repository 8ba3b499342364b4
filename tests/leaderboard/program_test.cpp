#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <httplib.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "database/database.h"
#include "leaderboard/as_nobody.h"
#include "leaderboard/requests.h"
#include "leaderboard/served_folder.h"
#include "leaderboard/service.h"
#include "leaderboard/service_process.h"
#include "leaderboard/slow_clients.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Sent {
    std::string status;      ///< The status line of the reply, "reset" if the connection was reset, or "".
    std::size_t bytes = 0;   ///< How much of the request had gone out when the reply came.
    Clock::duration took{};  ///< From the first piece sent to the last.
};

/// Sends the pieces, each after `pause` but the first, until the service answers, and then reads until it
/// hangs up.
Sent send_in_pieces(int port, const std::vector<std::string_view>& pieces, std::chrono::milliseconds pause) {
    const int socket = connect_to_loopback(port);
    const auto answered = [socket] {
        char byte = 0;
        return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
    };
    Sent sent;
    bool sending = true;
    const auto start = Clock::now();
    for (std::size_t piece = 0; sending && piece < pieces.size() && !answered(); ++piece) {
        if (piece > 0) {
            std::this_thread::sleep_for(pause);
        }
        for (std::string_view rest = pieces[piece]; sending && !rest.empty();) {
            const ssize_t size = send(socket, rest.data(), rest.size(), MSG_NOSIGNAL);
            sending = size > 0;
            rest.remove_prefix(sending ? size : 0);
            sent.bytes += sending ? size : 0;
        }
        sent.took = Clock::now() - start;
    }
    std::string reply;
    std::array<char, 4096> chunk{};
    ssize_t size = 0;
    while ((size = recv(socket, chunk.data(), chunk.size(), 0)) > 0) {
        reply.append(chunk.data(), size);
    }
    close(socket);
    sent.status = !sending || size < 0 ? "reset" : reply.substr(0, reply.find("\r\n"));
    return sent;
}

/// Sends the request a byte each `pause`.
Sent trickle(int port, std::string_view request, std::chrono::milliseconds pause) {
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < request.size(); ++at) {
        bytes.push_back(request.substr(at, 1));
    }
    return send_in_pieces(port, bytes, pause);
}

std::string status_line(int port, std::string_view request) {
    return send_in_pieces(port, {request}, 0ms).status;
}

/// The files of the database, in a folder of their own, as a service that was killed leaves them: with its
/// journal and its index.
struct KilledService : testing::Test {
    void SetUp() override {
        std::filesystem::create_directory(served);
        ServiceProcess killed(database);
        ASSERT_EQ(status(httplib::Client("127.0.0.1", killed.port()).Get(page_request(10))), 200);
        killed.kill();
        ASSERT_TRUE(std::filesystem::exists(database.string() + "-wal"));
        ASSERT_TRUE(std::filesystem::exists(database.string() + "-shm"));
    }

    TempFolder folder;
    const std::filesystem::path served = folder.path() / "served";
    const std::filesystem::path database = served / "board.db";
    const std::filesystem::path key_file = served / "board.db.key";
    const std::filesystem::path errors = folder.path() / "errors";
};

// A test may close a folder to see a refusal. The folder must go all the same, or each run leaves it behind
// among the temporary files, where its user can no longer remove it.
TEST(TempFolder, RemovesTheFoldersThatATestClosed) {
    namespace fs = std::filesystem;
    fs::path removed;
    {
        const AsNobody as_nobody;
        const TempFolder temp;
        removed = temp.path();
        fs::create_directories(temp.path() / "closed/locked");
        write_file(temp.path() / "closed/locked/board.db", "rows");
        fs::permissions(temp.path() / "closed/locked", fs::perms::none);
        fs::permissions(temp.path() / "closed", fs::perms{0555});
    }
    EXPECT_FALSE(fs::exists(removed));
}

// Each of these was once taken as something else: 08 as port 8, and an empty key file as the default one.
TEST(CommandLine, RefusesAPortWithALeadingZeroAndAKeyFileWithoutAName) {
    const TempFolder folder;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--port", "08"},
         "plenvik-rangliste: --port 08: a port is a whole number from 0 to 65535, written without a leading "
         "zero."},
        {{"--port", "00"},
         "plenvik-rangliste: --port 00: a port is a whole number from 0 to 65535, written without a leading "
         "zero."},
        {{"--key-file", ""},
         "plenvik-rangliste: --key-file names no file: leave it out to keep the key beside the database."},
    };
    for (const auto& [more, line] : cases) {
        ServiceProcess refused(folder.path() / "board.db", 0, folder.path() / "errors", more);
        EXPECT_EQ(refused.port(), 0) << line;
        EXPECT_FALSE(refused.stop()) << "exit status 0";
        EXPECT_EQ(first_line(folder.path() / "errors"), line);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "board.db"));
    }
}

/// A start under a limit, and what the operator sees of it: a part of the first line on standard output for a
/// start that serves, or of the first line on standard error for one that is refused.
struct Limited {
    const char* what;
    int resource;
    rlim_t limit;
    std::string line;
    bool serves;
};

// Where the system makes only some of the workers, a start that made them all or none would hang or fail; and
// one that did not end on SIGTERM could only be killed.
TEST(LimitedService, ServesWithTheWorkersThatItsLimitsAllowOrIsRefusedAndEndsOnSigterm) {
    const std::vector<Limited> cases{
        {"an address space that held the stacks of 235 workers of the library's size", RLIMIT_AS,
         rlim_t{2'000'000} * 1024, " with 1024 workers", true},
        {"a small address space", RLIMIT_AS, rlim_t{400'000} * 1024,
         " workers, as many as a quarter of the address space, ulimit -v 400000, allows", true},
        {"a process limit that leaves no worker", RLIMIT_NPROC, 1,
         "plenvik-rangliste: no worker can be made to answer requests: half of the process limit, ulimit -u "
         "1, "
         "leaves none. Raise the process limit (ulimit -u) or the address space (ulimit -v). Nothing was "
         "changed.",
         false},
    };
    for (const Limited& limited : cases) {
        SCOPED_TRACE(limited.what);
        const TempFolder folder;
        const std::filesystem::path database = folder.path() / "board.db";
        const std::filesystem::path errors = folder.path() / "errors";
        ChildProcess service([&] {
            const rlimit limit{limited.limit, limited.limit};
            setrlimit(limited.resource, &limit);
            dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), STDERR_FILENO);
            execl(SERVICE_PROGRAM, SERVICE_PROGRAM, "--port", "0", "--db", database.c_str(), nullptr);
        });
        const std::string line = service.read_line().value_or("");
        if (limited.serves) {
            EXPECT_THAT(line, testing::HasSubstr(limited.line));
            const std::string greeting = "Listening on 127.0.0.1:";
            ASSERT_THAT(line, testing::StartsWith(greeting));
            httplib::Client client("127.0.0.1", std::stoi(line.substr(greeting.size())));
            client.set_read_timeout(3s);
            EXPECT_EQ(status(client.Get(id_request)), 200);
            EXPECT_TRUE(service.end_within(SIGTERM, 10s));
        } else {
            EXPECT_EQ(line, "");
            EXPECT_FALSE(service.end_within(0, 10s)) << "exit status 0";
            EXPECT_EQ(first_line(errors), limited.line);
            EXPECT_FALSE(std::filesystem::exists(database));
        }
    }
}

class ServiceProgram : public testing::Test {
protected:
    httplib::Client client() const { return httplib::Client("127.0.0.1", service.port()); }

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

/// Sends the requests at once, and reads the replies until the service hangs up.
std::string replies_to(int port, std::string_view requests) {
    const int socket = connect_to_loopback(port);
    send(socket, requests.data(), requests.size(), MSG_NOSIGNAL);
    std::string replies;
    std::array<char, 4096> chunk{};
    for (ssize_t size = 0; (size = recv(socket, chunk.data(), chunk.size(), 0)) > 0;) {
        replies.append(chunk.data(), size);
    }
    close(socket);
    return replies;
}

/// The status line and the Connection header of each reply.
std::vector<std::string> statuses_and_closes(const std::string& replies) {
    std::vector<std::string> found;
    for (std::size_t at = 0; (at = replies.find("HTTP/1.1 ", at)) != std::string::npos; ++at) {
        const std::size_t head_end = replies.find("\r\n\r\n", at);
        const std::string head = replies.substr(at, head_end - at);
        found.push_back(head.substr(0, head.find("\r\n")) +
                        (head.find("\r\nConnection: close") != std::string::npos ? ", close" : ""));
    }
    return found;
}

// A client may send its next request before the reply to the one before. Each is answered in turn, and the
// last reply says that the connection closes; but a body, which is never read, would be read as a request.
TEST_F(ServiceProgram, AnswersEachRequestSentWithoutWaitingButNoneAfterABody) {
    const std::string request = "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string with_body =
        "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
        std::to_string(request.size()) + "\r\n\r\n" + request;
    const std::string closing = "GET /plenvik_x/kundenid.php HTTP/1.1\r\nConnection: close\r\n\r\n";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {request + request, {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK, close"}},
        {request + request + request, {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK, close"}},
        {with_body + request, {"HTTP/1.1 200 OK, close"}},
        {closing + request, {"HTTP/1.1 200 OK, close"}},
        {"GET /plenvik_x/kundenid.php HTTP/1.0\r\n\r\n" + request, {"HTTP/1.1 200 OK, close"}},
        {request + "GET /plenvik_x/rangliste.php?" + std::string(20'000, 'x'),
         {"HTTP/1.1 200 OK", "HTTP/1.1 414 URI Too Long, close"}},
    };
    for (const auto& [sent, replies] : cases) {
        EXPECT_EQ(statuses_and_closes(replies_to(service.port(), sent)), replies) << sent.substr(0, 200);
    }
}

/// Short header lines, `size` bytes in all.
std::string header_lines(std::size_t size) {
    std::string lines;
    while (lines.size() + 12 + 5 <= size) {
        lines += "X-Short: 1\r\n";
    }
    return lines + "X: " + std::string(size - lines.size() - 5, 'x') + "\r\n";
}

TEST_F(ServiceProgram, RefusesARequestOverItsBoundHoweverItArrives) {
    const std::string start = "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string head = start + header_lines(16'383 - start.size());
    const std::string rest = header_lines(3'598) + "\r\n";
    EXPECT_EQ(status_line(service.port(), head + rest), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(send_in_pieces(service.port(), {head, rest}, 100ms).status,
              "HTTP/1.1 431 Request Header Fields Too Large");
    const std::string within = start + header_lines(16'382 - start.size()) + "\r\n";
    EXPECT_EQ(send_in_pieces(service.port(), {within.substr(0, 16'000), within.substr(16'000)}, 100ms).status,
              "HTTP/1.1 200 OK");
}

// Under load every pause may last longer than asked, never shorter; so the tests below count what went out
// and look at the clock only to see whether a run could prove anything.
TEST_F(ServiceProgram, GivesARequestTwoSecondsToArrive) {
    const std::string request = "GET /plenvik_x/kundenid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const Sent in_time = trickle(service.port(), request + "\r\n", 15ms);
    if (in_time.took < 1500ms) {
        EXPECT_EQ(in_time.status, "HTTP/1.1 200 OK");
    }
    // At 100 ms a byte, the 30th went out no sooner than three seconds after the first.
    const Sent endless = trickle(service.port(), request + "X-Slow: " + std::string(1000, 'x'), 100ms);
    EXPECT_EQ(endless.status, "HTTP/1.1 408 Request Timeout");
    EXPECT_LT(endless.bytes, 30);
}

// With fewer workers than connections, a request would be answered only once some slow connection had been
// let go. So each request answered while none was proves it; one during which the slow ones' two seconds ran
// out proves nothing, and another is sent.
TEST_F(ServiceProgram, AnswersPromptlyWhileThreeHundredConnectionsTrickle) {
    const SlowClients slow(service.port(), 300, 200ms);
    slow.wait_for_passes(1);
    int proofs = 0;
    for (int request = 0; request < 20 && proofs < 3; ++request) {
        const int hung_up = slow.hung_up();
        ASSERT_EQ(status(client().Get(id_request)), 200);
        slow.wait_for_passes(2);  // The first may have passed a connection before the service let it go.
        proofs += slow.hung_up() == hung_up ? 1 : 0;
    }
    EXPECT_EQ(proofs, 3);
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

TEST_F(ServiceProgram, TellsWhyItDoesNotStartWithoutTheKeyOfItsDatabase) {
    const std::filesystem::path database = folder.path() / "board.db";
    const std::filesystem::path key_file = folder.path() / "board.db.key";
    const httplib::Result before = client().Get(page_request(10));
    ASSERT_TRUE(before && service.stop());
    std::filesystem::rename(key_file, folder.path() / "backup.key");

    ServiceProcess without_key(database, 0, folder.path() / "errors");
    EXPECT_EQ(without_key.port(), 0);
    EXPECT_FALSE(without_key.stop());
    const std::string errors = read_file(folder.path() / "errors");
    EXPECT_EQ(errors.substr(0, errors.find('\n')),
              "plenvik-rangliste: " + database.string() + " was made with a key that " + key_file.string() +
                  " should hold, but there is no such file. Nothing was changed: put the key's backup at " +
                  key_file.string() +
                  ", or name it with --key-file, and its players reach their rows again.");
    EXPECT_FALSE(std::filesystem::exists(key_file));

    std::filesystem::rename(folder.path() / "backup.key", key_file);
    const ServiceProcess with_key(database);
    const httplib::Result after = httplib::Client("127.0.0.1", with_key.port()).Get(page_request(10));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, before->body);
}

TEST_F(ServiceProgram, DoesNotShareItsPort) {
    EXPECT_EQ(ServiceProcess(folder.path() / "other.db", service.port()).port(), 0);
}

TEST_F(ServiceProgram, RefusesADatabaseThatAnotherServiceServes) {
    const std::filesystem::path database = folder.path() / "board.db";
    ServiceProcess second(database, 0, folder.path() / "errors");
    EXPECT_EQ(second.port(), 0);
    EXPECT_FALSE(second.stop());
    EXPECT_EQ(
        first_line(folder.path() / "errors"),
        "plenvik-rangliste: " + database.string() +
            " is served by another process already. Two services on one database would fail each other's "
            "requests, so this one does not start. Nothing was changed.");
    EXPECT_EQ(status(client().Get(page_request(10))), 200);
}

TEST_F(ServiceProgram, RefusesRowsWithoutACheckOfTheirKeyUnlessToldToMakeANewOne) {
    const std::filesystem::path database = folder.path() / "board.db";
    const std::filesystem::path key_file = folder.path() / "board.db.key";
    ASSERT_EQ(status(client().Get(page_request(10))), 200);
    ASSERT_TRUE(service.stop());
    Database(database, 1s).execute("DELETE FROM key_check");
    std::filesystem::remove(key_file);
    const auto before = files_in(folder.path());

    const std::filesystem::path errors = folder.path() / "errors";
    ServiceProcess refused(database, 0, errors);
    EXPECT_EQ(refused.port(), 0);
    EXPECT_FALSE(refused.stop());
    EXPECT_EQ(
        first_line(errors),
        "plenvik-rangliste: " + database.string() +
            " holds rows but no check of their key, and there is no " + key_file.string() +
            ", so the key of its rows is unknown. Nothing was changed: put the key's backup at " +
            key_file.string() +
            ", or name it with --key-file, and its players reach their rows again. --new-key makes a new "
            "key all the same, and gives every player whose row lies under the lost one a second row: "
            "use it only if there is no backup, or if the rows were stored under the plain hash of "
            "earlier versions.");
    std::filesystem::remove(errors);
    EXPECT_EQ(files_in(folder.path()), before);

    ServiceProcess told(database, 0, {}, {"--new-key"});
    const httplib::Result again = httplib::Client("127.0.0.1", told.port()).Get(page_request(10));
    ASSERT_TRUE(again);
    EXPECT_THAT(again->body, testing::EndsWith("ok%3B2")) << "the cost that the operator accepted";
}

TEST_F(KilledService, RefusesADatabaseThatItCannotWriteAndChangesNothing) {
    std::optional<SmallDisk> disk;
    if (const std::string why = make_small_disk(disk, served); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SetUp();  // Again, on the small disk.
    const auto before = files_in(served);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path part = database.string() + suffix;
        const SmallDisk::ReadOnly read_only(part);
        try {
            const leaderboard::Service started(database);
            ADD_FAILURE() << part;
        } catch (const leaderboard::DatabaseNotWritable& refused) {
            EXPECT_EQ(refused.what(), "cannot write " + part.string() +
                                          ": Read-only file system, so no row could be stored. Nothing was "
                                          "changed.");
        }
        EXPECT_EQ(files_in(served), before) << part;
    }
    {
        const SmallDisk::ReadOnly read_only(served);
        ServiceProcess refused(database, 0, errors);
        EXPECT_EQ(refused.port(), 0);
        EXPECT_FALSE(refused.stop());
    }
    EXPECT_EQ(first_line(errors),
              "plenvik-rangliste: cannot write " + database.string() +
                  ": Read-only file system, so no row could be stored. Nothing was changed.");
    EXPECT_EQ(files_in(served), before);

    ServiceProcess writable(database);
    const httplib::Result after = httplib::Client("127.0.0.1", writable.port()).Get(page_request(11));
    ASSERT_TRUE(after);
    EXPECT_THAT(after->body, testing::EndsWith("ok%3B2")) << "the row in the journal was lost";
}

/// Whether the line is what a start on a disk with less room than it needs says of the database.
bool says_too_little_room(const std::string& line, const std::filesystem::path& database) {
    const std::string start = "plenvik-rangliste: " + database.string() + ": the disk is full: ";
    const std::string end =
        " KiB are free in " + database.parent_path().string() +
        ", and the service needs 64 KiB to store rows. Make room there. Nothing was changed.";
    const std::size_t digits = line.size() - std::min(line.size(), start.size() + end.size());
    return line.starts_with(start) && line.ends_with(end) && digits > 0 &&
           line.substr(start.size(), digits).find_first_not_of("0123456789") == std::string::npos;
}

// Each refusal comes before the start writes anything, the key of a new database too. The room on the disk
// may grow after it was filled (by 32 KiB, an index's size, in 4 of 18 runs at six at once), and a key
// written into that room left the start to fail later on that disk.
TEST_F(KilledService, SaysThatTheDiskIsFullAndLeavesNoJournalBehind) {
    std::optional<SmallDisk> disk;
    if (const std::string why = make_small_disk(disk, served); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SetUp();  // Again, on the small disk.
    const std::vector<std::function<std::filesystem::path()>> cases{
        // With the journal of the kill, whose rows would be served, and every request then fail.
        [this] { return database; },
        [this] {
            Database(database, 1s).execute("DROP TABLE key_check");  // As a database from before the check.
            return database;
        },
        // A new database, whose key would be written before the database is.
        [this] { return served / "new.db"; },
    };
    for (const auto& prepare : cases) {
        const std::filesystem::path started = prepare();
        disk->fill(off_t{16} * 1024);
        const auto before = files_in(served);
        ServiceProcess refused(started, 0, errors);
        EXPECT_EQ(refused.port(), 0);
        EXPECT_FALSE(refused.stop());
        EXPECT_TRUE(says_too_little_room(first_line(errors), started)) << first_line(errors);
        EXPECT_EQ(files_in(served), before);
        disk->make_room();
    }
}

/// A log that SQLite would pass over in part must be kept as it is before SQLite writes over it: where no
/// copy can be made, the operator hears that the log is damaged, why it cannot be kept, and what to do.
TEST_F(KilledService, SaysWhyADamagedLogCannotBeKeptAndChangesNothing) {
    std::optional<SmallDisk> disk;
    if (const std::string why = make_small_disk(disk, served); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::filesystem::create_directory(served);
    {
        ServiceProcess killed(database);
        for (int player = 10; player < 40; ++player) {
            ASSERT_EQ(status(httplib::Client("127.0.0.1", killed.port()).Get(page_request(player))), 200);
        }
        killed.kill();
    }
    const std::filesystem::path log = database.string() + "-wal";
    ASSERT_GT(std::filesystem::file_size(log), 80 * 1024);
    std::string bytes = read_file(log);
    bytes[32 + 24 + 1000] = static_cast<char>(bytes[32 + 24 + 1000] ^ 0x55);  // In its first frame.
    write_file(log, bytes);
    disk->fill(off_t{70} * 1024);
    const auto before = files_in(served);
    ServiceProcess refused(database, 0, errors);
    EXPECT_EQ(refused.port(), 0);
    EXPECT_FALSE(refused.stop());
    EXPECT_THAT(first_line(errors),
                testing::AllOf(testing::HasSubstr(log.string() + " is damaged: SQLite would pass over "),
                               testing::HasSubstr("no copy of it can be made in " + served.string()),
                               testing::HasSubstr("keep a copy of " + log.string() + " elsewhere")));
    EXPECT_EQ(files_in(served), before);
}

/// What an operator may put in place of the database while a killed service's journal remains.
TEST_F(KilledService, ARefusedStartLeavesEveryFileOfTheDatabaseAsItWas) {
    const std::filesystem::path other = folder.path() / "other.db";
    {
        ServiceProcess elsewhere(other);
        ASSERT_EQ(status(httplib::Client("127.0.0.1", elsewhere.port()).Get(page_request(20))), 200);
        ASSERT_TRUE(elsewhere.stop());
    }
    const std::filesystem::path before_the_check = folder.path() / "before-the-check.db";
    std::filesystem::copy_file(other, before_the_check);
    Database(before_the_check, 1s).execute("DROP TABLE key_check");

    // A backup under the key there is taken, journal and all: nothing in the database tells that the journal
    // is not its own, and the start has written the check of the key into the file. Which refusal the others
    // get depends on how much of the journal fits the backup.
    const std::vector<std::pair<std::filesystem::path, std::string>> cases{
        // What is put in place, and the key put beside it ("" for none).
        {other, ""},
        {before_the_check, ""},
    };
    for (const auto& [backup, key] : cases) {
        std::filesystem::copy_file(backup, database, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(key_file);
        if (!key.empty()) {
            write_file(key_file, key);
            std::filesystem::permissions(key_file, std::filesystem::perms::owner_read);
        }
        const auto before = files_in(served);
        ServiceProcess refused(database, 0, errors);
        EXPECT_EQ(refused.port(), 0) << backup << key;
        EXPECT_FALSE(refused.stop());
        EXPECT_THAT(first_line(errors),
                    testing::HasSubstr("Nothing was changed: put the key's backup at " + key_file.string()));
        EXPECT_EQ(files_in(served), before) << backup << key;
    }
}

/// As a kill during an edit of a database in rollback mode leaves it, such as a start killed while it
/// switches the file to write-ahead logging: the look plays the journal back in memory.
void cut_off_an_edit_in_rollback_mode(const std::filesystem::path& database) {
    ChildProcess writer([&database] {
        Database writing(database, 1s);
        writing.execute("PRAGMA journal_mode = DELETE");
        writing.execute("PRAGMA cache_size = 1");
        writing.execute("BEGIN");
        writing.execute("UPDATE player SET name = name || 'x'");
        _exit(0);  // As a kill would.
    });
    writer.wait();
}

TEST_F(KilledService, LeavesNoCopyOfItsRowsAmongTheTemporaryFilesHoweverItsStartsAreKilled) {
    for (const bool edit_cut_off : {false, true}) {
        SCOPED_TRACE(edit_cut_off ? "an edit cut off in rollback mode" : "the log of a kill");
        if (edit_cut_off) {
            cut_off_an_edit_in_rollback_mode(database);
            ASSERT_TRUE(std::filesystem::exists(database.string() + "-journal"));
        }
        const TempFolder temporary;
        const char* before = getenv("TMPDIR");
        setenv("TMPDIR", temporary.path().c_str(), 1);
        for (int kill = 0; kill < 40; ++kill) {
            ChildProcess starting([this] {
                execl(SERVICE_PROGRAM, SERVICE_PROGRAM, "--port", "0", "--db", database.c_str(), nullptr);
            });
            std::this_thread::sleep_for(std::chrono::microseconds(250 * kill));
            starting.end(SIGKILL);
        }
        EXPECT_THAT(files_in(temporary.path()), testing::IsEmpty());
        {
            ServiceProcess started(database);
            const httplib::Result after = httplib::Client("127.0.0.1", started.port()).Get(page_request(11));
            ASSERT_TRUE(after);
            EXPECT_THAT(after->body, testing::EndsWith("ok%3B2")) << "the row in the journal was lost";
        }
        before != nullptr ? setenv("TMPDIR", before, 1) : unsetenv("TMPDIR");
        EXPECT_THAT(files_in(temporary.path()), testing::IsEmpty());
    }
}

// Earlier versions read a journal from copies among the temporary files, which a kill left there: a start
// clears its own user's. A folder under such a name, in the folder that all may write, may be another user's,
// who can change the links in it while it is removed.
TEST_F(KilledService, ClearsTheCopiesThatEarlierVersionsLeftAndLeavesAnotherUsersFolderAlone) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may make a folder that another user owns";
    }
    ChildProcess gone([] { _exit(0); });
    const pid_t dead = gone.id();
    gone.wait();
    const TempFolder temporary;
    const std::filesystem::path theirs =
        temporary.path() / ("plenvik-look-" + std::to_string(dead) + "-theirs");
    std::filesystem::create_directory(theirs);
    write_file(theirs / "note", "kept");
    give_to_nobody(theirs);
    give_to_nobody(theirs / "note");
    const std::filesystem::path ours = temporary.path() / ("plenvik-look-" + std::to_string(dead) + "-ours");
    std::filesystem::create_directory(ours);
    write_file(ours / "board.db", "rows");
    cut_off_an_edit_in_rollback_mode(database);
    const char* before = getenv("TMPDIR");
    setenv("TMPDIR", temporary.path().c_str(), 1);
    {
        const ServiceProcess started(database);
        EXPECT_NE(started.port(), 0);
    }
    before != nullptr ? setenv("TMPDIR", before, 1) : unsetenv("TMPDIR");
    EXPECT_EQ(read_file(theirs / "note"), "kept");
    EXPECT_FALSE(std::filesystem::exists(ours));
}

/// Hides /proc from this process, as many a chroot does, and takes away the right to link a file by its
/// descriptor alone, which the superuser has; returns why it cannot, or "".
std::string without_proc() {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0) {
        return std::string("hiding /proc needs a mount namespace, which cannot be made here: ") +
               strerror(errno);
    }
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
    std::array<__user_cap_data_struct, 2> rights{};
    syscall(SYS_capget, &header, rights.data());
    for (auto& set : rights) {
        set.effective &= ~(1U << CAP_DAC_READ_SEARCH);
        set.permitted &= ~(1U << CAP_DAC_READ_SEARCH);
    }
    syscall(SYS_capset, &header, rights.data());
    return "";
}

TEST(KeyFile, IsMadeWhereProcIsHiddenAndLeavesNoDraft) {
    const TempFolder folder;
    const std::filesystem::path database = folder.path() / "board.db";
    ChildProcess service([&database] {
        if (const std::string why = without_proc(); !why.empty()) {
            std::cout << "cannot: " << why << std::endl;
            _exit(1);
        }
        execl(SERVICE_PROGRAM, SERVICE_PROGRAM, "--port", "0", "--db", database.c_str(), nullptr);
    });
    const std::string line = service.read_line().value_or("");
    if (line.starts_with("cannot: ")) {
        GTEST_SKIP() << line.substr(8);
    }
    EXPECT_THAT(line, testing::StartsWith("Listening on "));
    service.end(SIGKILL);
    EXPECT_THAT(files_in(folder.path()),
                testing::ElementsAre(testing::Key("board.db"), testing::Key("board.db-shm"),
                                     testing::Key("board.db-wal"), testing::Key("board.db.key")));
}

/// While it lives, the services started run as on a file system without flock, as NFS, and with
/// `no_byte_locks` as where the server grants no locks at all.
class WithoutFlock {
public:
    explicit WithoutFlock(bool no_byte_locks = false) {
        setenv("LD_PRELOAD", NO_FLOCK, 1);
        if (no_byte_locks) {
            setenv("PLENVIK_NO_BYTE_LOCKS", "1", 1);
        }
    }
    WithoutFlock(const WithoutFlock&) = delete;
    WithoutFlock& operator=(const WithoutFlock&) = delete;
    ~WithoutFlock() {
        unsetenv("LD_PRELOAD");
        unsetenv("PLENVIK_NO_BYTE_LOCKS");
    }
};

TEST_F(ServiceProgram, KeepsASecondServiceOffWhereFlockFailsAndLetsTheNextOnAfterIt) {
    ASSERT_TRUE(service.stop());
    const std::filesystem::path database = folder.path() / "board.db";
    const WithoutFlock nfs;
    {
        ServiceProcess first(database);
        // Its lock lies beyond SQLite's, which it would otherwise keep from their own locks.
        ASSERT_EQ(status(httplib::Client("127.0.0.1", first.port()).Get(page_request(10))), 200);
        ServiceProcess second(database, 0, folder.path() / "errors");
        EXPECT_EQ(second.port(), 0);
        EXPECT_THAT(first_line(folder.path() / "errors"), testing::HasSubstr("is served by another process"));
        ASSERT_EQ(status(httplib::Client("127.0.0.1", first.port()).Get(page_request(11))), 200);
        EXPECT_TRUE(first.stop());
    }
    ServiceProcess next(database, 0, folder.path() / "errors");
    EXPECT_THAT(status(httplib::Client("127.0.0.1", next.port()).Get(page_request(10))), 200);
    EXPECT_THAT(read_file(folder.path() / "errors"), testing::IsEmpty()) << "it warned where a lock holds";
}

TEST_F(ServiceProgram, SaysWhereNothingKeepsASecondServiceOff) {
    ASSERT_TRUE(service.stop());
    const std::filesystem::path database = folder.path() / "board.db";
    const WithoutFlock no_locks(true);
    ServiceProcess unguarded(database, 0, folder.path() / "errors");
    EXPECT_EQ(status(httplib::Client("127.0.0.1", unguarded.port()).Get(page_request(10))), 200);
    EXPECT_EQ(
        first_line(folder.path() / "errors"),
        "plenvik-rangliste: " + database.string() +
            " cannot be locked on its file system (No locks available), so nothing keeps a second service "
            "off it: start no other on it.");
}

/// A copy that left out the index, or a hand that removed it, leaves the journal to be read without one.
TEST_F(KilledService, LooksIntoAJournalWithoutItsIndexAndStillChangesNothing) {
    std::filesystem::remove(database.string() + "-shm");
    const std::string key = read_file(key_file);
    std::filesystem::remove(key_file);
    const auto before = files_in(served);
    ServiceProcess refused(database, 0, errors);
    EXPECT_EQ(refused.port(), 0);
    EXPECT_FALSE(refused.stop());
    EXPECT_THAT(first_line(errors), testing::HasSubstr("was made with a key that " + key_file.string() +
                                                       " should hold, but there is no such file"));
    EXPECT_EQ(files_in(served), before);

    write_file(key_file, key);
    std::filesystem::permissions(key_file, std::filesystem::perms::owner_read);
    ServiceProcess started(database);
    const httplib::Result after = httplib::Client("127.0.0.1", started.port()).Get(page_request(11));
    ASSERT_TRUE(after);
    EXPECT_THAT(after->body, testing::EndsWith("ok%3B2")) << "the row in the journal was lost";
}

/// A database that a service served and left as a power cut would: rows in its journal, the key beside it.
void leave_served(const std::filesystem::path& database) {
    ServiceProcess killed(database);
    ASSERT_EQ(status(httplib::Client("127.0.0.1", killed.port()).Get(page_request(10))), 200);
    killed.kill();
}

/// An edit cut off in rollback mode: the file already holds a part of it, and its journal what it replaced.
void cut_off_in_rollback_mode(const std::filesystem::path& database, const std::string& edit) {
    ChildProcess editor([&] {
        Database editing(database, 1s);
        editing.execute("PRAGMA journal_mode = DELETE");
        editing.execute("PRAGMA cache_size = 1");  // So that the edit spills into the file before its end.
        editing.execute("BEGIN");
        editing.execute(edit.c_str());
        editing.execute("CREATE TABLE filler (bytes BLOB)");
        for (int row = 0; row < 100; ++row) {
            editing.execute("INSERT INTO filler VALUES (zeroblob(4000))");
        }
        _exit(0);  // As a kill would: no roll-back, no clean-up.
    });
    editor.wait();
}

/// Points the first cell of the page where the ranking's index begins beyond the page: reads that do not use
/// the index go on as before.
void damage_the_index(const std::filesystem::path& database) {
    std::int64_t page = 0;
    {
        Database reading(database, 1s);
        Statement root = reading.query("SELECT rootpage FROM sqlite_master WHERE name = 'by_rank'");
        ASSERT_TRUE(root.step());
        page = root.integer(0);
    }
    std::string bytes = read_file(database);
    const std::size_t page_size = 4096;
    ASSERT_GE(bytes.size(), page * page_size);
    const std::size_t first_cell = (page - 1) * page_size + 8;
    bytes.replace(first_cell, 2, "\xff\xff");
    write_file(database, bytes);
}

/// The names on the first page of the board, as player 99 sees it.
std::string first_page(int port) {
    const httplib::Result reply = httplib::Client("127.0.0.1", port).Get(page_request(99));
    return reply ? reply->body : "(no reply)";
}

/// A kill in a first start may leave the database empty, beside a journal whose header is still zero and the
/// key made: that journal holds no edit, and the next start goes on.
TEST(KilledStart, ThatLeftAnEmptyDatabaseAndAJournalWithoutAnEditIsFollowedByOneThatServes) {
    const TempFolder folder;
    const std::filesystem::path database = folder.path() / "r.db";
    write_file(database, "");
    write_file(database.string() + "-journal", std::string(512, '\0'));
    write_file(database.string() + ".key", std::string(64, 'a') + "\n");
    std::filesystem::permissions(database.string() + ".key", std::filesystem::perms::owner_read);
    const std::filesystem::path errors = folder.path() / "errors";
    ServiceProcess started(database, 0, errors);
    EXPECT_NE(started.port(), 0) << first_line(errors);
    EXPECT_EQ(status(httplib::Client("127.0.0.1", started.port()).Get(page_request(10))), 200);
    EXPECT_TRUE(started.stop());
}

/// Each start writes the log into the file once its set-up has committed, so that a log lost after a kill
/// costs only the rows written since: here none, where the board was new, or of the killed run before.
TEST(KilledStart, LeavesTheBoardAndTheRowsBeforeItInTheFileWhateverBecomesOfTheLog) {
    const TempFolder folder;
    const std::filesystem::path database = folder.path() / "r.db";
    {
        ServiceProcess first(database);
        first.kill();
    }
    {
        bool in_the_file = false;
        try {
            in_the_file = Database(DatabaseFile(database), 1s, Database::Opening::alone)
                              .query("SELECT 1 FROM key_check")
                              .step();
        } catch (const DatabaseError&) {
        }
        EXPECT_TRUE(in_the_file) << "a new board in its log alone";
        ServiceProcess killed(database);
        for (const int player : {10, 11, 12}) {
            ASSERT_EQ(status(httplib::Client("127.0.0.1", killed.port()).Get(page_request(player))), 200);
        }
        killed.kill();
    }
    {
        ServiceProcess started(database);
        started.kill();
    }
    std::filesystem::remove(database.string() + "-wal");
    std::filesystem::remove(database.string() + "-shm");
    const std::filesystem::path errors = folder.path() / "errors";
    ServiceProcess started(database, 0, errors);
    const std::string page = first_page(started.port());
    for (const int player : {10, 11, 12}) {
        EXPECT_THAT(page, testing::HasSubstr("Android" + id_of(player).substr(0, 6))) << player;
    }
    EXPECT_TRUE(started.stop());
}

/// Rows written into a database that has lost its name would be gone at the next start.
TEST(ServedDatabase, ThatLosesItsNameWhileServedAcknowledgesNoWriteFromThenOn) {
    namespace fs = std::filesystem;
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
        {"removed with its journals",
         [](const fs::path& database) {
             for (const char* suffix : {"", "-wal", "-shm"}) {
                 fs::remove(database.string() + suffix);
             }
         }},
        {"replaced by a copy",
         [](const fs::path& database) {
             fs::copy_file(database, database.string() + ".copy");
             fs::rename(database.string() + ".copy", database);
         }},
    };
    for (const auto& [what, lose_the_name] : cases) {
        SCOPED_TRACE(what);
        const TempFolder folder;
        const fs::path database = folder.path() / "r.db";
        const fs::path errors = folder.path() / "errors";
        ServiceProcess serving(database, 0, errors);
        httplib::Client client("127.0.0.1", serving.port());
        ASSERT_EQ(status(client.Get(page_request(10))), 200);
        lose_the_name(database);
        EXPECT_EQ(status(client.Get(page_request(11))), 503);
        write_file(database, "");  // Nor once something is there again.
        EXPECT_EQ(status(client.Get(page_request(12))), 503);
        EXPECT_THAT(first_line(errors),
                    testing::HasSubstr(database.string() + " is no longer the file that"));
        EXPECT_TRUE(serving.stop());
        // Once: a busy service would bury every other line under it.
        const std::string told = read_file(errors);
        EXPECT_EQ(told.find("is no longer the file that"), told.rfind("is no longer the file that")) << told;
    }
}

/// The database named, and what follows on the command line.
struct Start {
    std::string database;
    std::vector<std::string> more;
};

/// What the operator sees of a start that is refused. It must come at once, and change no file.
struct Refusal {
    const char* what;
    std::function<Start(const std::filesystem::path& folder)> prepare;
    std::string line;  ///< A part of the first line on standard error.
};

TEST(RefusedStart, SaysWhyAndChangesNoFileHoweverTheDatabaseIsNamedOrSpoiled) {
    namespace fs = std::filesystem;
    const TempFolder temp;
    const ServiceProcess busy(temp.path() / "busy.db");
    const std::vector<Refusal> cases{
        {"named through a link, killed, its key gone",
         [](const fs::path& folder) {
             fs::create_directories(folder / "real");
             fs::create_directories(folder / "link");
             fs::create_symlink("../real/r.db", folder / "link/r.db");
             leave_served(folder / "link/r.db");
             fs::rename(folder / "link/r.db.key", folder / "backup.key");
             return Start{folder / "link/r.db"};
         },
         "was made with a key that"},
        {"named through a link into a folder that is not there",
         [](const fs::path& folder) {
             fs::create_symlink("gone/r.db", folder / "r.db");
             return Start{folder / "r.db"};
         },
         "gone/r.db: No such file or directory. Nothing was changed."},
        {"named as a URI",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             return Start{"file:r.db"};
         },
         "would read this name as a URI"},
        {"with an edit cut off in rollback mode, and another key",
         [](const fs::path& folder) {
             leave_served(folder / "other.db");
             leave_served(folder / "r.db");
             fs::remove(folder / "r.db.key");
             fs::rename(folder / "other.db.key", folder / "r.db.key");
             for (const char* part : {"other.db", "other.db-wal", "other.db-shm"}) {
                 fs::remove(folder / part);
             }
             cut_off_in_rollback_mode(folder / "r.db", "DELETE FROM key_check");
             EXPECT_TRUE(fs::exists(folder / "r.db-journal"));
             return Start{folder / "r.db"};
         },
         "was made with another key"},
        {"with a journal cut short to its header beside the index of the whole, its key gone",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             const std::string journal = read_file(folder / "r.db-wal");
             const std::string index = read_file(folder / "r.db-shm");
             Database(folder / "r.db", 1s).execute("PRAGMA wal_checkpoint(TRUNCATE)");
             write_file(folder / "r.db-wal", journal.substr(0, 32));
             write_file(folder / "r.db-shm", index);
             fs::rename(folder / "r.db.key", folder / "backup.key");
             return Start{folder / "r.db"};
         },
         "was made with a key that"},
        {"on a port in use, with no check in rollback mode",
         [&busy](const fs::path& folder) {
             leave_served(folder / "r.db");
             Database(folder / "r.db", 1s).execute("DROP TABLE key_check");
             Database(folder / "r.db", 1s).execute("PRAGMA journal_mode = DELETE");
             return Start{folder / "r.db", {"--port", std::to_string(busy.port())}};
         },
         ": Address already in use. Nothing was changed."},
        {"named by a path longer than SQLite opens",
         [](const fs::path& folder) {
             fs::path deep = folder;
             for (const char part : {'a', 'b', 'c'}) {
                 deep /= std::string(200, part);
             }
             fs::create_directories(deep);
             return Start{deep / "r.db"};
         },
         "characters long, and SQLite opens none longer than "},
        {"named by a name longer than its folder takes with a journal's suffix",
         [](const fs::path& folder) { return Start{folder / std::string(250, 'n')}; },
         " is 250 characters long, and its folder takes none longer than 247 with its journals' names: give "
         "it a shorter name. Nothing was changed."},
        {"named as a folder that is not there", [](const fs::path&) { return Start{"nowhere/"}; },
         "nowhere/: this names a folder, not a file: name the database itself, such as nowhere/rangliste.db"},
        {"new, on a host whose name does not resolve",
         [](const fs::path& folder) {
             return Start{folder / "x.db", {"--host", "no.such.host.invalid"}};
         },
         "cannot listen on no.such.host.invalid:0: the address cannot be resolved ("},
        {"new, on a port in use",
         [&busy](const fs::path& folder) {
             return Start{folder / "x.db", {"--port", std::to_string(busy.port())}};
         },
         ": Address already in use. Nothing was changed."},
        {"another program's table of players",
         [](const fs::path& folder) {
             Database(folder / "r.db", 1s).execute("CREATE TABLE player (id INTEGER, name TEXT)");
             return Start{folder / "r.db"};
         },
         "it holds table player, which is not the leaderboard's but another program's (made as: CREATE TABLE "
         "player (id INTEGER, name TEXT))"},
        {"a table of players with the service's columns, but not its rule of one row to a hash",
         [](const fs::path& folder) {
             Database(folder / "r.db", 1s)
                 .execute(
                     "CREATE TABLE player (arrival INTEGER PRIMARY KEY, id_hash TEXT NOT NULL, name TEXT NOT "
                     "NULL, coins INTEGER NOT NULL, titan INTEGER NOT NULL, latinum INTEGER NOT NULL)");
             return Start{folder / "r.db"};
         },
         "it holds table player, which is not the leaderboard's but another program's (made as: CREATE TABLE "
         "player (arrival INTEGER PRIMARY KEY, id_hash TEXT NOT NULL, name"},
        {"the service's table of players, named in capitals",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             Database renaming(folder / "r.db", 1s);
             renaming.execute("ALTER TABLE player RENAME TO PLAYER_");
             renaming.execute("ALTER TABLE PLAYER_ RENAME TO PLAYER");
             return Start{folder / "r.db"};
         },
         "it holds table PLAYER, which is not the leaderboard's"},
        {"players as a view",
         [](const fs::path& folder) {
             Database(folder / "r.db", 1s).execute("CREATE VIEW player AS SELECT 1 AS arrival");
             return Start{folder / "r.db"};
         },
         "it holds view player, which is not the leaderboard's"},
        {"with a damaged page",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             Database(folder / "r.db", 1s).execute("PRAGMA wal_checkpoint(TRUNCATE)");
             damage_the_index(folder / "r.db");
             return Start{folder / "r.db"};
         },
         // What the check found, on the line that the operator sees.
         "it is damaged, and is not served. SQLite's quick check found: *** in database main *** On tree "
         "page "},
        {"with a link to nowhere in place of its journal",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             fs::remove(folder / "r.db-wal");
             fs::create_symlink("gone/r.db-wal", folder / "r.db-wal");
             return Start{folder / "r.db"};
         },
         "r.db-wal is a symbolic link to gone/r.db-wal, which does not exist, and holds no journal: remove "
         "the "
         "link, or put the journal that it names in its place. Nothing was changed."},
        {"with a link in place of its journal",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             fs::rename(folder / "r.db-wal", folder / "kept-wal");
             fs::create_symlink("kept-wal", folder / "r.db-wal");
             return Start{folder / "r.db"};
         },
         "r.db-wal is a symbolic link to kept-wal, and SQLite opens no journal through a link: put the "
         "journal "
         "itself in its place. Nothing was changed."},
        {"with its list of tables damaged",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             Database(folder / "r.db", 1s).execute("PRAGMA wal_checkpoint(TRUNCATE)");
             std::string bytes = read_file(folder / "r.db");
             bytes.replace(100, 8, "\xff\xff\xff\xff\xff\xff\xff\xff");  // The first page's header.
             write_file(folder / "r.db", bytes);
             return Start{folder / "r.db"};
         },
         "it is damaged, and is not served. SQLite found: database disk image is malformed"},
        {"a named pipe",
         [](const fs::path& folder) {
             mkfifo((folder / "r.db").c_str(), 0600);
             return Start{folder / "r.db"};
         },
         "r.db is not a regular file but a named pipe, and holds no database: move it aside, or name the "
         "database by another path. Nothing was changed."},
        {"with a folder in place of its log",
         [](const fs::path& folder) {
             fs::create_directory(folder / "r.db-wal");
             return Start{folder / "r.db"};
         },
         "r.db-wal is not a regular file but a folder, and holds no journal: move it aside, which loses no "
         "row. "
         "Nothing was changed."},
        {"named by a second hard link, beside which the journal of the first is not",
         [](const fs::path& folder) {
             fs::create_directories(folder / "d");
             fs::create_directories(folder / "e");
             leave_served(folder / "d/a.db");
             fs::create_hard_link(folder / "d/a.db", folder / "e/b.db");
             return Start{folder / "e/b.db", {"--key-file", folder / "d/a.db.key"}};
         },
         "e/b.db has 2 names (hard links): SQLite keeps the journals of each name apart, so rows written "
         "under "
         "one would be lost under another. Give it one name, removing the others"},
        {"with its key file named as its journal",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             return Start{folder / "r.db", {"--key-file", folder / "r.db-wal"}};
         },
         "r.db-wal, named as the key file, is the database's journal"},
        {"with its key file named as the journal that it would make",
         [](const fs::path& folder) {
             return Start{folder / "r.db", {"--key-file", "r.db-journal"}};
         },
         "r.db-journal, named as the key file, is the database's journal"},
        {"with its key file named through a link to the database",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             fs::create_symlink("r.db", folder / "key");
             return Start{folder / "r.db", {"--key-file", "key"}};
         },
         "key, named as the key file, is the database itself"},
        {"empty, beside another database's journal that holds an edit",
         [](const fs::path& folder) {
             write_file(folder / "r.db", "");
             cut_off_in_rollback_mode(folder / "other.db", "CREATE TABLE note (text TEXT)");
             fs::rename(folder / "other.db-journal", folder / "r.db-journal");
             fs::remove(folder / "other.db");
             return Start{folder / "r.db"};
         },
         "r.db-journal holds writes of a database, but "},
        {"killed, beside another database's journal that holds an edit",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             cut_off_in_rollback_mode(folder / "other.db", "CREATE TABLE note (text TEXT)");
             fs::rename(folder / "other.db-journal", folder / "r.db-journal");
             return Start{folder / "r.db"};
         },
         "r.db-journal holds an edit of a database in rollback mode, but "},
        {"killed, with a digit of the check of its key damaged",
         [](const fs::path& folder) {
             leave_served(folder / "r.db");
             Database(folder / "r.db", 1s)
                 .execute(
                     "UPDATE key_check SET check_hash = "
                     "(CASE substr(check_hash, 1, 1) WHEN '0' THEN '1' ELSE '0' END) || "
                     "substr(check_hash, 2)");
             return Start{folder / "r.db"};
         },
         "r.db: it is damaged: the check of its key"},
        {"named through a link, with a log of its own beside the link",
         [](const fs::path& folder) {
             fs::create_directories(folder / "real");
             leave_served(folder / "real/r.db");
             fs::create_symlink("real/r.db", folder / "link.db");
             fs::copy_file(folder / "real/r.db-wal", folder / "link.db-wal");
             return Start{folder / "link.db"};
         },
         // Where SQLite reads the log, not where it lies.
         "/real/r.db-wal, or put the database in place of the link"},
        {"named through a link, with its key file named as a journal beside the link",
         [](const fs::path& folder) {
             fs::create_directories(folder / "real");
             fs::create_symlink("real/r.db", folder / "link.db");
             return Start{folder / "link.db", {"--key-file", folder / "link.db-wal"}};
         },
         "link.db-wal, named as the key file, is where a journal of "},
    };
    int number = 0;
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        const fs::path folder = temp.path() / std::to_string(++number);
        fs::create_directory(folder);
        const Start start = refusal.prepare(folder);
        const auto before = files_under(folder);
        const fs::path errors = temp.path() / "errors";
        const fs::path here = fs::current_path();
        fs::current_path(folder);  // For a relative name.
        // Unblocks a service that waits to read a pipe, so that a fault shows as a failure and not as a hang.
        const std::jthread unblocking([&folder](const std::stop_token& stop) {
            for (int waited = 0; waited < 100 && !stop.stop_requested(); ++waited) {
                std::this_thread::sleep_for(100ms);
            }
            close(open((folder / "r.db").c_str(), O_WRONLY | O_NONBLOCK));
        });
        const auto started = Clock::now();
        ServiceProcess refused(start.database, 0, errors, start.more);
        const auto took = Clock::now() - started;
        fs::current_path(here);
        EXPECT_EQ(refused.port(), 0);
        EXPECT_FALSE(refused.stop()) << "exit status 0";
        EXPECT_LT(took, 5s);
        EXPECT_THAT(first_line(errors), testing::HasSubstr(refusal.line));
        EXPECT_EQ(files_under(folder), before);
    }
}

}  // namespace
}  // namespace plenvik
