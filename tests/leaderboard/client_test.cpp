/*
 * Runs the game's HTTP clients against a local server and against board files that are missing,
 * damaged, locked, protected or without their key, and checks which replies and which German
 * notices come back. The tests send requests through Asker, whose settle() polls until the client
 * has dropped the handlers. The network tests share a fixture that serves routes on loopback. The
 * board tests mostly put a folder into some state, run open_board_once() on it, and compare the
 * notice, its folder and often the files before and after.
 */
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database.h"
#include "desktop/net/curl_client.h"
#include "desktop/storage/sqlite_store.h"
#include "leaderboard/as_nobody.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/requests.h"
#include "leaderboard/service_process.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

/// Sends requests and gathers what is delivered.
class Asker {
public:
    // Takes ownership of the client. The handlers that get() passes on point back to this object,
    // so it must stay where it is while requests are open.
    explicit Asker(std::unique_ptr<HttpClient> client) : client_(std::move(client)) {
        // With "*" libcurl uses no proxy for any host, so a proxy set in the environment cannot
        // come between the tests and 127.0.0.1. The setting holds for the whole process and is not
        // undone.
        setenv("no_proxy", "*", 1);
    }

    HttpClient& client() { return *client_; }

    // The handler carries a copy of open_, so the client's hold on a handler can be counted from
    // outside, even when the request fails and the handler is dropped uncalled. The body is
    // copied, since the view need not outlive the call.
    void get(const std::string& url) {
        client_->get(url, [this, open = open_](std::string_view body) { replies_.emplace_back(body); });
    }

    /// Polls until the client has let go of all handlers but `left_open`; returns the bodies delivered.
    std::vector<std::string> settle(long left_open = 0) {
        // Each call hands over what it gathered and leaves the list empty, so a body found here
        // came from get() or from another thread, not from poll().
        EXPECT_THAT(replies_, IsEmpty()) << "delivered outside a poll";
        // One reference is open_ itself, the rest belong to handlers. With three requests pending
        // the count is 4; once two handlers are gone it is 2, and settle(1) ends because 2 - 1 is
        // not above 1. A handler that the client never dropped would keep this loop running.
        while (open_.use_count() - 1 > left_open) {
            std::this_thread::sleep_for(1ms);
            client_->poll();
        }
        return std::exchange(replies_, {});
    }

private:
    // Its value is never read; it exists for its reference count.
    std::shared_ptr<int> open_ = std::make_shared<int>();
    std::vector<std::string> replies_;
    // Declared last and so destroyed first: handlers still held by the client go while replies_,
    // which they write to, is alive.
    std::unique_ptr<HttpClient> client_;
};

/// What a run of the game that opens its own board in `folder`, asks for one page and ends, brings.
struct BoardOpened {
    std::vector<std::string> replies;
    std::optional<Notice> notice;
};

// The client lives as long as this call, so the board is closed again on return and the caller may
// edit, copy or move its files. An empty address together with a folder selects the client that
// opens the board itself.
BoardOpened open_board_once(const std::filesystem::path& folder) {
    Asker run(make_http_client("", folder));
    run.get(page_request(10));
    // Settled before the notice is taken, because the request is what makes the client open the
    // board and find out what is wrong with it.
    std::vector<std::string> replies = run.settle();
    return {std::move(replies), run.client().take_notice()};
}

// %3B is an encoded semicolon, so a reply with this start reads "1;Android100000" after "daten=".
// The tests use it as the sign that the board opened and answered.
constexpr auto own_row = "daten=1%3BAndroid100000";

/// Serves on a free port of loopback while it lives.
class Serving {
public:
    // The members are initialised in the order of their declaration: the port is bound before the
    // thread starts to listen, so url() has a port number as soon as the object exists. The server
    // must outlive this object.
    explicit Serving(httplib::Server& server)
        : server_(server),
          port_(server.bind_to_any_port("127.0.0.1")),
          thread_([&server] { server.listen_after_bind(); }) {
        // Without this wait, a Serving that ends at once could call stop() before the server runs,
        // and the join could then wait for a listening that begins afterwards.
        while (!server.is_running()) {
            std::this_thread::yield();
        }
    }
    // stop() makes the listening return; after that the jthread member joins on its own
    // destruction. Without the stop the join would not end.
    ~Serving() { server_.stop(); }

    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server& server_;
    int port_;
    std::jthread thread_;
};

// The status and body are copied into the handler, which is called long after this function has
// returned.
httplib::Server::Handler reply(int status, const std::string& body) {
    return [=](const auto&, httplib::Response& response) {
        response.status = status;
        // Sent with every status, though it matters for a redirect: a client that followed a 302
        // would fetch /good and deliver one "good" too many.
        response.set_header("Location", "/good");
        response.set_content(body, "text/plain");
    };
}

// The order of the members carries the teardown. release goes first and frees handlers waiting in
// /stuck, then serving stops and joins its thread, then the server itself goes. If release
// outlived serving, the join could wait for a handler that nothing lets go on.
class Curl : public testing::Test {
protected:
    Curl() {
        server.Get("/good", reply(200, "good"));
        // The future is shared so that several requests can wait on it at once. wait() returns
        // when the promise is set and also when it is destroyed unset, and unlike get() it does
        // not throw in the second case.
        server.Get("/stuck", [released = release.get_future().share()](const auto&, auto& response) {
            released.wait();
            response.set_content("late", "text/plain");
        });
    }

    std::string url(const std::string& path) const { return serving.url("http", path); }

    httplib::Server server;
    Serving serving{server};
    std::promise<void> release;  ///< Its end releases the stuck requests too.
};

TEST_F(Curl, DeliversOnlyWholeSuccessfulRepliesOverHttp) {
    server.Get("/error", reply(500, "error"));
    server.Get("/moved", reply(302, "moved"));
    // One byte above the default bound, the smallest reply that must be refused.
    server.Get("/huge", reply(200, std::string(HttpLimits{}.reply_bytes + 1, 'x')));
    server.Get("/cut", [](const auto&, httplib::Response& response) {
        // The reply announces 100 bytes. The first call, at offset 0, writes 3 of them and returns
        // true; the next, at offset 3, returns false and the connection ends early. The client
        // must not take those 3 bytes for a whole body.
        response.set_content_provider(100, "text/plain", [](auto offset, auto, httplib::DataSink& sink) {
            return offset == 0 && sink.write("cut", 3);
        });
    });
    Asker asker(std::make_unique<CurlClient>());
    // The last two never reach the server. curl can read file addresses, and /dev/null would
    // succeed with an empty body, so a client that allowed that scheme would deliver a second,
    // empty reply.
    for (const std::string& address : {url("/error"), url("/moved"), url("/huge"), url("/cut"), url("/good"),
                                       std::string("file:///dev/null"), std::string("no address")}) {
        asker.get(address);
    }
    // Seven requests and one body. That settle() returns at all shows that the six failures gave
    // up their handlers too.
    EXPECT_THAT(asker.settle(), ElementsAre("good"));
}

TEST_F(Curl, TakesAReplyOfExactlyItsBoundButNotOneByteMore) {
    // Sent in pieces, a reply reaches the client in several parts, each of them below the bound.
    struct Reply {
        // Serves both as the path and as the byte that fills the body, so the first character of a
        // delivered body tells which request it answers.
        char letter;
        std::size_t size;
        std::size_t piece;  ///< 0 sends it whole.
    };
    const std::size_t bound = HttpLimits{}.reply_bytes;
    // Both ways of sending are tried at the bound and one byte above it, so a check that is off by
    // one shows in either direction.
    const std::vector<Reply> replies{
        {'a', bound, 0}, {'b', bound + 1, 0}, {'c', bound, 1000}, {'d', bound + 1, 1000}};
    Asker asker(std::make_unique<CurlClient>());
    for (const Reply& sent : replies) {
        const std::string path = std::string("/") + sent.letter;
        const std::string body(sent.size, sent.letter);
        if (sent.piece == 0) {
            server.Get(path, reply(200, body));
        } else {
            // A chunked reply has no length in its header, so the client cannot refuse it
            // beforehand and has to count the bytes as they arrive.
            server.Get(path, [body, piece = sent.piece](const auto&, httplib::Response& response) {
                response.set_chunked_content_provider(
                    "text/plain", [=](auto offset, httplib::DataSink& sink) {
                        // The provider is called again with the offset reached so far. For a body
                        // of 2500 bytes and a piece of 1000 it would write 1000, 1000 and 500, and
                        // at offset 2500 call done(), which ends the chunked body.
                        if (offset == body.size()) {
                            sink.done();
                        } else {
                            sink.write(body.data() + offset, std::min(piece, body.size() - offset));
                        }
                        return true;
                    });
            });
        }
        asker.get(url(path));
    }
    std::vector<std::string> delivered;
    for (const std::string& body : asker.settle()) {
        // Reduced to letter and length, so that a failure prints a short line and not a whole
        // body.
        delivered.push_back(body.substr(0, 1) + " " + std::to_string(body.size()));
    }
    // The requests run side by side and may finish in any order.
    EXPECT_THAT(delivered,
                testing::UnorderedElementsAre("a " + std::to_string(bound), "c " + std::to_string(bound)));
}

TEST_F(Curl, ASlowReplyStillCountsButTheOldestRequestGivesWay) {
    // An hour is far longer than the test, so a request that goes missing here was pushed out by
    // the limit of two and not by its time.
    Asker asker(std::make_unique<CurlClient>(HttpLimits{.requests_in_flight = 2, .request_time = 1h}));
    asker.get(url("/stuck"));
    asker.get(url("/stuck"));
    asker.get(url("/good"));
    // The third request pushes out the first, which leaves one stuck and the good one. Once "good"
    // is delivered one handler remains, and settle(1) returns.
    EXPECT_THAT(asker.settle(1), ElementsAre("good"));
    release.set_value();
    // One "late" and not two: the first stuck request was dropped for good, although the server
    // answers it now as well.
    EXPECT_THAT(asker.settle(), ElementsAre("late"));
}

TEST_F(Curl, GivesUpAStuckRequestInTimeOrAtItsOwnEnd) {
    // No reply will come before the fixture ends, so settle() can return here only because the
    // client drops the request after 50 ms.
    Asker impatient(std::make_unique<CurlClient>(HttpLimits{.request_time = 50ms}));
    impatient.get(url("/stuck"));
    EXPECT_THAT(impatient.settle(), IsEmpty());

    // This client ends with a request still open and an hour to go. The test body is left before
    // the fixture releases /stuck, so a destructor that waited for the reply would hold the test
    // up.
    Asker patient(std::make_unique<CurlClient>(HttpLimits{.request_time = 1h}));
    patient.get(url("/stuck"));
    patient.get(url("/good"));
    EXPECT_THAT(patient.settle(1), ElementsAre("good"));
}

TEST(CurlOverTls, RefusesACertificateThatNobodyVouchesFor) {
    // The key and the certificate are declared before the server and so outlive it.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Valid from now for 3600 seconds, so the dates give no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    // Signed with its own key, so no authority stands behind it. Ed25519 takes no separate digest,
    // hence the null.
    X509_sign(certificate.get(), key.get(), nullptr);
    httplib::SSLServer server(certificate.get(), key.get());
    server.Get("/good", reply(200, "good"));
    const Serving serving(server);
    {
        // Shows first that the server does answer over TLS. Without this, a server that failed to
        // start would pass for a refused certificate.
        httplib::Client trusting(serving.url("https", ""));
        trusting.enable_server_certificate_verification(false);
        ASSERT_TRUE(trusting.Get("/good"));
    }
    Asker asker(std::make_unique<CurlClient>());
    asker.get(serving.url("https", "/good"));
    EXPECT_THAT(asker.settle(), IsEmpty());
}

TEST(InProcessClient, AnswersOnceItsDatabaseCanBeHad) {
    const TempFolder temp;
    // The folder does not exist at first, so the first request cannot open or create a board in
    // it. The same client is kept throughout, which shows that it tries again on later requests.
    const std::filesystem::path folder = temp.path() / "not_yet";
    Asker asker(make_http_client("", folder));
    const auto ask = [&](const std::string& url) {
        asker.get(url);
        return asker.settle();
    };
    EXPECT_THAT(ask(page_request(10)), IsEmpty());

    std::filesystem::create_directory(folder);
    write_file(folder / "rangliste.db", "This is no database.");
    // SQLite finds a journal by the name of its database with "-journal" added. Moved to
    // rangliste.db.damaged-1-journal, it still pairs with the database moved to
    // rangliste.db.damaged-1.
    write_file(folder / "rangliste.db-journal", "its journal");
    EXPECT_EQ(asker.client().take_notice(), std::nullopt) << "a board that could not be had yet is no news";
    // The request that finds the damage gets no reply; the next one below is answered from a new
    // board.
    EXPECT_THAT(ask(page_request(10)), IsEmpty());
    EXPECT_EQ(read_file(folder / "rangliste.db.damaged-1"), "This is no database.");
    EXPECT_EQ(read_file(folder / "rangliste.db.damaged-1-journal"), "its journal");
    const auto notice = asker.client().take_notice();
    ASSERT_TRUE(notice) << "a board moved aside is the player's news";
    EXPECT_THAT(notice->text, HasSubstr("beschädigt"));
    EXPECT_THAT(notice->text,
                HasSubstr(" rangliste.db.damaged-1 mit rangliste.db.damaged-1-journal in diesem "));
    EXPECT_EQ(notice->place, folder.string());

    EXPECT_THAT(ask(page_request(10)), ElementsAre(StartsWith("daten=1%3BAndroid100000")));
    // An unknown path drops its handler without a reply, and does not count as trouble with the
    // board.
    EXPECT_THAT(ask("/elsewhere"), IsEmpty());
    EXPECT_EQ(asker.client().take_notice(), std::nullopt);
}

TEST(InProcessClient, TellsWhyTheKeyOfTheBoardCannotServeAndLeavesItsRowsAlone) {
    namespace fs = std::filesystem;
    const TempFolder folder;
    const fs::path board = folder.path() / "rangliste.db";
    const fs::path key = folder.path() / "rangliste.db.key";
    ASSERT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
    const std::string kept = read_file(key);
    // remove_all, because one of the cases leaves a folder in place of the key. The permissions
    // are narrowed again because a key that others can read is itself refused.
    const auto put_back = [&] {
        fs::remove_all(key);
        write_file(key, kept);
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* cause;
    };
    const std::vector<Case> cases{
        {"restored with the default umask", [&] { fs::permissions(key, fs::perms{0644}); },
         "auch für andere lesbar oder beschreibbar. Gib nur dir selbst Zugriff darauf, etwa mit dem Befehl "
         "„chmod 600 rangliste.db.key“ in diesem Ordner:"},
        {"truncated", [&] { write_file(key, kept.substr(0, 20)); }, "unvollständig"},
        {"not a regular file", [&] { fs::remove(key), fs::create_directory(key); }, "keine normale Datei"},
        {"another key", [&] { write_file(key, std::string(64, '7')); }, "passt nicht"},
        {"lost, and with it the check",
         [&] {
             // put_back() restores the key but not the rows of key_check, so those stay gone for
             // whatever runs after this case.
             fs::remove(key);
             Database(board, 0s).execute("DELETE FROM key_check");
         },
         "fehlt"},
    };
    for (const Case& trouble : cases) {
        SCOPED_TRACE(trouble.what);
        trouble.spoil();
        // Taken after the damage is done, so the comparison below covers what opening the board
        // does and not what the case did.
        const auto files = files_in(folder.path());
        const auto [replies, notice] = open_board_once(folder.path());
        EXPECT_THAT(replies, IsEmpty());
        ASSERT_TRUE(notice);
        EXPECT_THAT(notice->text, AllOf(HasSubstr("rangliste.db.key"), HasSubstr(trouble.cause)));
        EXPECT_EQ(notice->place, folder.path().string());
        EXPECT_EQ(files_in(folder.path()), files) << "the rows and the key stay as they were";
        put_back();
    }

    // Without a backup, what the notice bids opens a new board.
    fs::remove(key);
    const auto notice = open_board_once(folder.path()).notice;
    ASSERT_TRUE(notice);
    EXPECT_THAT(notice->text,
                HasSubstr(". Hast du keine, lege alle Dateien, deren Name mit rangliste.db beginnt, "
                          "in einen anderen Ordner: Dann beginnt eine neue Rangliste, der alle "
                          "Einträge der alten fehlen. Die Dateien liegen in diesem Ordner:"));
    const fs::path other = folder.path() / "other";
    fs::create_directory(other);
    // Follows the advice of the notice to the letter. The new folder does not match the prefix and
    // stays, and with no board file left the next run starts a new one.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("rangliste.db")) {
            fs::rename(entry.path(), other / entry.path().filename());
        }
    }
    EXPECT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
}

/// Before ids had a key, the own board kept its one row under the plain hash, and had neither key nor check.
TEST(InProcessClient, GivesABoardOfEarlierVersionsAKeyOnlyWhileItHoldsNoRowButThePlayersOwn) {
    namespace fs = std::filesystem;
    const TempFolder folder;
    const fs::path board = folder.path() / "rangliste.db";
    ASSERT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
    // Turns the board back into its earlier form: no key, no check, a plain hash as id. The update
    // has no WHERE and gives every row the same hash, so the table should hold a single row when
    // this is called.
    const auto make_earlier = [&](std::string_view player_id) {
        fs::remove(folder.path() / "rangliste.db.key");
        Database earlier(board, 0s);
        earlier.execute("DELETE FROM key_check");
        earlier.execute("UPDATE player SET id_hash = ?1", leaderboard::unkeyed_hash(player_id));
    };

    // First the one row belongs to player 11, then a row of player 10, who asks, lies beside it.
    // The second round shows that finding the own row is not enough while a foreign one is there.
    for (const bool with_own_row : {false, true}) {
        make_earlier(id_of(11));
        if (with_own_row) {
            Database(board, 0s).execute(
                "INSERT INTO player (id_hash, name, coins, titan, latinum) VALUES (?1, 'Own', 0, 0, 0)",
                leaderboard::unkeyed_hash(id_of(10)));
        }
        const auto files = files_in(folder.path());
        const auto [replies, notice] = open_board_once(folder.path());
        EXPECT_THAT(replies, IsEmpty()) << "a row that is not the player's own may lie under the lost key";
        ASSERT_TRUE(notice);
        EXPECT_THAT(notice->text, HasSubstr("fehlt"));
        EXPECT_EQ(files_in(folder.path()), files);
    }
    // Back to a single row before make_earlier() gives it the id of the asking player.
    Database(board, 0s).execute("DELETE FROM player WHERE name = 'Own'");

    make_earlier(id_of(10));
    const auto opened = open_board_once(folder.path());
    EXPECT_THAT(opened.replies, ElementsAre(AllOf(StartsWith(own_row), EndsWith("ok%3B1"))));
    EXPECT_EQ(opened.notice, std::nullopt);
    EXPECT_TRUE(fs::exists(folder.path() / "rangliste.db.key"));
    Database after(board, 0s);
    // max() over the comparison is 1 if any row still has the plain hash. Had the board added a
    // keyed row and left the old one, this would read 2 and 1; a row converted in place reads 1
    // and 0.
    Statement rows =
        after.query("SELECT count(*), max(id_hash = ?1) FROM player", leaderboard::unkeyed_hash(id_of(10)));
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.integer(0), 1) << "one row for the one player";
    EXPECT_EQ(rows.integer(1), 0) << "no plain hash is left";
}

TEST(InProcessClient, TellsThatTheBoardIsWriteProtected) {
    const TempFolder temp;
    std::optional<SmallDisk> disk;
    if (const std::string why = make_small_disk(disk, temp.path()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The board is made while the disk can still be written, so the notice concerns an existing
    // board and not the failure to create one.
    ASSERT_THAT(open_board_once(temp.path()).replies, ElementsAre(StartsWith(own_row)));
    const SmallDisk::ReadOnly read_only(temp.path());
    const auto [replies, notice] = open_board_once(temp.path());
    EXPECT_THAT(replies, IsEmpty());
    ASSERT_TRUE(notice);
    EXPECT_THAT(notice->text, HasSubstr("der Ordner ist schreibgeschützt"));
    EXPECT_EQ(notice->place, temp.path().string());
}

/// Files that refuse writing for their permissions, and not for a read-only disk, are told in the same words.
TEST(InProcessClient, TellsThatTheBoardIsWriteProtectedByItsPermissions) {
    namespace fs = std::filesystem;
    const TempFolder temp;
    const fs::path folder = closed_to_nobody(temp.path(), "plenvik");
    // The process acts as nobody only within this call. Between calls it has its former rights
    // back, which the changes of permissions below need.
    const auto told = [&] {
        const AsNobody as_nobody;
        const auto [replies, notice] = open_board_once(folder);
        EXPECT_THAT(replies, IsEmpty());
        return notice ? notice->text : "no notice";
    };
    const std::string folder_protected =
        "Die Rangliste lässt sich nicht öffnen, denn der Ordner ist schreibgeschützt. Die Dateien der "
        "Rangliste liegen in diesem Ordner:";
    EXPECT_EQ(told(), folder_protected) << "a folder without a board yet";
    fs::permissions(folder, fs::perms{0777});
    ASSERT_THAT(open_board_once(folder).replies, ElementsAre(StartsWith(own_row)));
    // The key is readable by its owner alone. Were it still the superuser's, nobody could not read
    // it, and the notice might name the key and not the protected board.
    give_to_nobody(folder / "rangliste.db.key");
    fs::permissions(folder / "rangliste.db", fs::perms{0444});
    EXPECT_EQ(
        told(),
        "Die Rangliste lässt sich nicht öffnen, denn rangliste.db ist schreibgeschützt. Die Dateien der "
        "Rangliste liegen in diesem Ordner:")
        << "a board that its permissions protect";
    // The database is writable again, so its log is the one file left that refuses writing.
    fs::permissions(folder / "rangliste.db", fs::perms{0666});
    write_file(folder / "rangliste.db-wal", "");
    fs::permissions(folder / "rangliste.db-wal", fs::perms{0444});
    EXPECT_EQ(
        told(),
        "Die Rangliste lässt sich nicht öffnen, denn rangliste.db-wal ist schreibgeschützt. Die Dateien der "
        "Rangliste liegen in diesem Ordner:")
        << "only its log protected";
}

TEST(InProcessClient, TellsThePlayerOnceWhenTheKeyOfTheirBoardIsLost) {
    const TempFolder folder;
    ASSERT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
    const std::filesystem::path key = folder.path() / "rangliste.db.key";
    const std::string kept = read_file(key);
    std::filesystem::remove(key);

    // A client that has opened its board keeps it; the next run of the game opens it anew.
    Asker next_run(make_http_client("", folder.path()));
    next_run.get(page_request(10));
    EXPECT_THAT(next_run.settle(), IsEmpty());
    const auto notice = next_run.client().take_notice();
    ASSERT_TRUE(notice);
    EXPECT_THAT(notice->text, HasSubstr("rangliste.db.key"));
    EXPECT_EQ(notice->place, folder.path().string());
    EXPECT_FALSE(std::filesystem::exists(key)) << "a new key would give the player a second row";

    // The board is still refused, but the same client does not repeat the news.
    next_run.get(page_request(10));
    EXPECT_THAT(next_run.settle(), IsEmpty());
    EXPECT_EQ(next_run.client().take_notice(), std::nullopt) << "told once";

    // Told also when the board could not be had at all before it came without its key.
    const std::filesystem::path moved = folder.path() / "moved";
    // Its first request fails because the folder is missing. The lost key is a second, different
    // trouble and must still be told.
    Asker after_a_move(make_http_client("", moved));
    after_a_move.get(page_request(10));
    EXPECT_THAT(after_a_move.settle(), IsEmpty());
    std::filesystem::create_directory(moved);
    for (const char* part : {"rangliste.db", "rangliste.db-wal"}) {
        // The log may be absent, since SQLite removes it when the last connection closes in good
        // order.
        if (std::filesystem::exists(folder.path() / part)) {
            std::filesystem::copy_file(folder.path() / part, moved / part);
        }
    }
    after_a_move.get(page_request(10));
    EXPECT_THAT(after_a_move.settle(), IsEmpty());
    EXPECT_TRUE(after_a_move.client().take_notice()) << "the first trouble was not the key";

    write_file(key, kept);
    std::filesystem::permissions(key,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Asked through the client that was refused twice: with the key back it answers, so a refusal
    // does not last for the life of the client.
    next_run.get(page_request(10));
    EXPECT_THAT(next_run.settle(), ElementsAre(StartsWith("daten=1%3BAndroid100000")));
}

/// A board of an earlier version, refused for another player's row, as a game killed while it wrote left it.
TEST(InProcessClient, LeavesTheJournalOfABoardThatItRefusesWhereItIs) {
    namespace fs = std::filesystem;
    const TempFolder folder;
    const fs::path board = folder.path() / "rangliste.db";
    const fs::path killed = folder.path() / "killed";
    fs::create_directory(killed);
    ASSERT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
    fs::remove(folder.path() / "rangliste.db.key");
    {
        Database earlier(board, 0s);
        earlier.execute("DELETE FROM key_check");
        earlier.execute("UPDATE player SET id_hash = ?1", leaderboard::unkeyed_hash(id_of(11)));
        // The files as they are while this connection lives, with the edit in the journal alone.
        for (const char* part : {"rangliste.db", "rangliste.db-wal", "rangliste.db-shm"}) {
            // Copied before the connection closes, because closing the last one would write the
            // log into the database and delete it.
            fs::copy_file(folder.path() / part, killed / part);
        }
    }
    const auto files = files_in(killed);
    // Makes sure that the log holds something. With an empty one, the comparison at the end could
    // not show whether an edit was merged or lost.
    ASSERT_GT(fs::file_size(killed / "rangliste.db-wal"), 0);
    const auto [replies, notice] = open_board_once(killed);
    EXPECT_THAT(replies, IsEmpty());
    ASSERT_TRUE(notice);
    EXPECT_THAT(notice->text, HasSubstr("fehlt"));
    EXPECT_EQ(files_in(killed), files);
}

TEST(InProcessClient, TellsThatAnotherProgramHoldsTheBoard) {
    const TempFolder folder;
    // Keeps the board open until the test ends. A port of 0 below would mean that the service did
    // not come up and so holds nothing.
    const ServiceProcess holding(folder.path() / "rangliste.db");
    ASSERT_NE(holding.port(), 0);
    const auto [replies, notice] = open_board_once(folder.path());
    EXPECT_THAT(replies, IsEmpty());
    ASSERT_TRUE(notice) << "an empty board and rank 0, without a word";
    EXPECT_EQ(
        notice->text,
        "Die Rangliste lässt sich nicht öffnen, denn ein anderes Programm benutzt sie gerade, zum Beispiel "
        "der Dienst plenvik-rangliste. Beende das andere Programm und öffne die Rangliste noch einmal. Die "
        "Dateien der Rangliste liegen in diesem Ordner:");
    EXPECT_EQ(notice->place, folder.path().string());
}

TEST(InProcessClient, TellsEveryCauseWithItsFolderAndFindsTheBoardWhereALinkLeads) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> spoil;
        const char* told;
        const char* in;  ///< The folder named, below the data folder.
    };
    // Lives outside the cases because the lock must outlast the call that takes it; it is let go
    // as soon as the board has been tried.
    std::optional<Database> locker;
    const std::vector<Case> cases{
        {"another program's database",
         [](const fs::path& folder) {
             // The table has the name of the board's own but not its columns, so the name alone
             // must not make it pass for a board.
             Database(folder / "rangliste.db", 0s).execute("CREATE TABLE player (x)");
         },
         "Die Rangliste lässt sich nicht öffnen, denn rangliste.db ist die Datenbank eines anderen "
         "Programms. Benenne sie um, dann beginnt eine neue Rangliste. Die Dateien der Rangliste "
         "liegen in diesem Ordner:",
         "."},
        {"another program's journal beside it",
         [](const fs::path& folder) {
             ASSERT_THAT(open_board_once(folder).replies, ElementsAre(StartsWith(own_row)));
             Database other(folder / "other.db", 0s);
             other.execute("PRAGMA journal_mode = WAL");
             // Without automatic checkpoints the changes stay in the log, which is copied while
             // its connection is still open and the file still there.
             other.execute("PRAGMA wal_autocheckpoint = 0");
             other.execute("CREATE TABLE player (x)");
             fs::copy_file(folder / "other.db-wal", folder / "rangliste.db-wal");
         },
         "Die Rangliste lässt sich nicht öffnen, denn neben rangliste.db liegt rangliste.db-wal, eine Datei, "
         "die nicht zu ihr gehört. Räume rangliste.db-wal beiseite, dann öffnet sich die bisherige Rangliste "
         "wieder. Die "
         "Dateien der Rangliste liegen in diesem Ordner:",
         "."},
        {"another program's hot rollback journal beside it",
         [](const fs::path& folder) {
             ASSERT_THAT(open_board_once(folder).replies, ElementsAre(StartsWith(own_row)));
             Database other(folder / "other.db", 0s);
             other.execute("CREATE TABLE player (x)");
             // Twenty rows of 1000 bytes fill several pages, more than the cache of one page set
             // below can hold.
             other.execute(
                 "WITH RECURSIVE row(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM row WHERE n < 20) "
                 "INSERT INTO player SELECT zeroblob(1000) FROM row");
             // Spilled from a small cache, so that the journal holds pages and its database is written.
             other.execute("PRAGMA cache_size = 1");
             // Never committed: a rollback journal lasts as long as its transaction, so the copy
             // has to be taken in the middle of one.
             other.execute("BEGIN");
             other.execute("UPDATE player SET x = zeroblob(1001)");
             fs::copy_file(folder / "other.db-journal", folder / "rangliste.db-journal");
         },
         "Die Rangliste lässt sich nicht öffnen, denn neben rangliste.db liegt rangliste.db-journal, eine "
         "Datei, die nicht zu ihr gehört. Räume rangliste.db-journal beiseite, dann öffnet sich die "
         "bisherige "
         "Rangliste wieder. Die Dateien der Rangliste liegen in diesem Ordner:",
         "."},
        {"a journal that is a link to a file elsewhere",
         [](const fs::path& folder) {
             ASSERT_THAT(open_board_once(folder).replies, ElementsAre(StartsWith(own_row)));
             write_file(folder / "journal elsewhere", "");
             // The target is an ordinary empty file, yet the link is refused: what counts for a
             // journal is what lies under its own name.
             fs::create_symlink(folder / "journal elsewhere", folder / "rangliste.db-wal");
         },
         "Die Rangliste lässt sich nicht öffnen, denn rangliste.db-wal ist keine normale Datei. Räume "
         "rangliste.db-wal beiseite, dann öffnet sich die bisherige Rangliste wieder.",
         "."},
        {"locked by another program",
         [&](const fs::path& folder) {
             ASSERT_THAT(open_board_once(folder).replies, ElementsAre(StartsWith(own_row)));
             locker.emplace(folder / "rangliste.db", 0s).execute("BEGIN EXCLUSIVE");
         },
         "Die Rangliste lässt sich nicht öffnen, denn ein anderes Programm sperrt die Datei.", "."},
        {"damaged behind a link",
         [](const fs::path& folder) {
             fs::create_directory(folder / "elsewhere");
             write_file(folder / "elsewhere/real.db", "This is no database.");
             // Here the link is followed, unlike that of a journal. The damaged file is renamed
             // where it really lies, and the notice names that folder and the real name.
             fs::create_symlink(folder / "elsewhere/real.db", folder / "rangliste.db");
         },
         "Die Rangliste war beschädigt, deshalb beginnt eine neue. Die alte liegt unverändert als "
         "real.db.damaged-1 in diesem Ordner:",
         "elsewhere"},
    };
    for (const Case& trouble : cases) {
        SCOPED_TRACE(trouble.what);
        const TempFolder folder;
        trouble.spoil(folder.path());
        const auto notice = open_board_once(folder.path()).notice;
        locker.reset();
        ASSERT_TRUE(notice) << "an empty board and rank 0, without a word";
        EXPECT_THAT(notice->text, StartsWith(trouble.told));
        // "." is turned into the folder itself, because a path ending in "/." does not compare
        // equal to the same path without it.
        EXPECT_EQ(fs::path(notice->place),
                  std::string_view(trouble.in) == "." ? folder.path() : folder.path() / trouble.in);
    }
}

TEST(InProcessClient, TellsADamagedBoardThatCannotBeMovedAsideAsSuch) {
    namespace fs = std::filesystem;
    const TempFolder temp;
    const fs::path folder = closed_to_nobody(temp.path(), "plenvik");
    // Opened for a moment so that the file can be written by an ordinary user too, whom the closed
    // folder binds.
    fs::permissions(folder, fs::perms{0755});
    write_file(folder / "rangliste.db", "This is no database.");
    fs::permissions(folder, fs::perms{0555});
    // Declared last and so ended first: the former user is back before the temporary folder is
    // cleared away. Renaming a file needs write permission on its folder, which nobody lacks here.
    const AsNobody as_nobody;
    const auto notice = open_board_once(folder).notice;
    ASSERT_TRUE(notice);
    EXPECT_EQ(
        notice->text,
        "Die Rangliste ist beschädigt. Plenvik würde sie umbenennen und eine neue beginnen, doch das gelingt "
        "nicht, denn der Ordner ist schreibgeschützt. Bis es gelingt, bleibt sie unverändert, und es beginnt "
        "keine neue. Die Dateien der Rangliste liegen in diesem Ordner:");
    EXPECT_EQ(read_file(folder / "rangliste.db"), "This is no database.");
}

TEST(InProcessClient, FinishesAMoveOfTheBoardThatAKillCutOffBeforeItOpensIt) {
    namespace fs = std::filesystem;
    const TempFolder folder;
    ASSERT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
    // As a kill leaves a board found damaged once it has passed, with its log, into the move's folder.
    const fs::path moving = folder.path() / "rangliste.db.damaged-1.moving";
    fs::create_directory(moving);
    write_file(folder.path() / "rangliste.db-wal", "its log");
    write_file(folder.path() / "rangliste.db", "This is no database.");
    // The files already have their final names inside the folder of the move; what the kill
    // prevented is the last step, out of that folder and beside the board.
    fs::rename(folder.path() / "rangliste.db-wal", moving / "rangliste.db.damaged-1-wal");
    fs::rename(folder.path() / "rangliste.db", moving / "rangliste.db.damaged-1");
    // No rangliste.db is left, so a new board answers, while the old one and its log must turn up
    // under their final names.
    EXPECT_THAT(open_board_once(folder.path()).replies, ElementsAre(StartsWith(own_row)));
    EXPECT_FALSE(fs::exists(moving));
    EXPECT_EQ(read_file(folder.path() / "rangliste.db.damaged-1"), "This is no database.");
    EXPECT_EQ(read_file(folder.path() / "rangliste.db.damaged-1-wal"), "its log");
}

/// Runs `work` in a thread of its own, and returns whether it ended within a few seconds. Should it wait on
/// the pipe, a writer opened at last lets it go on, so that the fault shows as a failure and not as a hang.
bool ends_in_time(const std::filesystem::path& pipe, const std::function<void()>& work) {
    // The worker refers to these locals, which is why it is joined before the function returns,
    // also when it was late.
    std::promise<void> ended;
    std::future<void> ending = ended.get_future();
    std::thread worker([&] {
        work();
        ended.set_value();
    });
    // Decided once and returned as it is, so work that ends only with the help of the loop below
    // still counts as too late.
    const bool in_time = ending.wait_for(5s) == std::future_status::ready;
    for (int tries = 0; !in_time && tries < 100 && ending.wait_for(10ms) != std::future_status::ready;
         ++tries) {
        // Opening a pipe to read waits for a writer. Opening it to write with O_NONBLOCK does not
        // wait but fails while nobody reads, hence the repeated tries, up to 100 of them at 10 ms
        // each.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    }
    worker.join();
    return in_time;
}

/// Neither the board nor the stored game opens a named pipe in place of its file, and each tells of it.
TEST(NotAFile, HoldsNoGameUpAndIsToldWithItsFolder) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        std::function<std::optional<Notice>(const fs::path& folder)> open;
        const char* told;
    };
    const std::vector<Case> cases{
        {"rangliste.db", [](const fs::path& folder) { return open_board_once(folder).notice; },
         "Die Rangliste lässt sich nicht öffnen, denn rangliste.db ist keine normale Datei. Benenne "
         "rangliste.db "
         "um, dann beginnt eine neue Rangliste. Die Dateien der Rangliste liegen in diesem Ordner:"},
        {"rangliste.db-wal", [](const fs::path& folder) { return open_board_once(folder).notice; },
         "Die Rangliste lässt sich nicht öffnen, denn rangliste.db-wal ist keine normale Datei. Räume "
         "rangliste.db-wal beiseite, dann öffnet sich die bisherige Rangliste wieder."},
        {"plenvik.db",
         [](const fs::path& folder) {
             // The store reports a list, the board at most one notice; taking the first brings
             // both to the same form, with no value for an empty list.
             std::vector<Notice> notices = SqliteStore(folder).take_notices();
             return notices.empty() ? std::nullopt : std::optional(notices.front());
         },
         "Der Spielstand lässt sich nicht laden, denn plenvik.db ist keine normale Datei. Er bleibt "
         "unverändert, und bis du Plenvik beendest, spielst du ein neues Spiel, das nicht gespeichert wird. "
         "Der nächste Start versucht wieder, ihn zu laden. Er liegt in diesem "
         "Ordner:"},
    };
    for (const Case& pipe : cases) {
        SCOPED_TRACE(pipe.file);
        const TempFolder folder;
        ASSERT_EQ(mkfifo((folder.path() / pipe.file).c_str(), 0600), 0);
        std::optional<Notice> notice;
        // The notice is set in the worker thread and read here after ends_in_time() has joined it,
        // so the two do not overlap.
        EXPECT_TRUE(ends_in_time(folder.path() / pipe.file, [&] { notice = pipe.open(folder.path()); }));
        ASSERT_TRUE(notice);
        EXPECT_THAT(notice->text, StartsWith(pipe.told));
        EXPECT_EQ(notice->place, folder.path().string());
    }
}

}  // namespace
}  // namespace plenvik
