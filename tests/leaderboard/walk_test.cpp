// A walk through what a disk, an operator or a crash can leave in the service's folder: each file of a
// database, each state it can be found in, and each moment of a start. Whatever the case, a start either
// serves every row that it acknowledged, or tells on its first line what it passed over, or is refused, names
// the file and changes no byte of any file.
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database.h"
#include "leaderboard/requests.h"
#include "leaderboard/served_folder.h"
#include "leaderboard/service_process.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t page_size = 4096;
constexpr std::size_t wal_header = 32;
constexpr std::size_t frame_size = 24 + page_size;
constexpr int observer = 99;  ///< Reads the board; never one of the players entered.

/// The names that the board shows, page after page, as the observer sees them.
std::multiset<std::string> board(int port) {
    std::multiset<std::string> names;
    httplib::Client client("127.0.0.1", port);
    for (int page = 0;; ++page) {
        const httplib::Result reply =
            client.Get(page_request(observer, {{"rl_pages", std::to_string(page)}}));
        if (status(reply) != 200) {
            names.insert("(status " + std::to_string(status(reply)) + ")");
            return names;
        }
        const std::string daten =
            leaderboard::parse_query(reply->body).value_or(leaderboard::Variables{})["daten"];
        std::vector<std::string> fields;
        for (std::size_t at = 0; at <= daten.size();) {
            const std::size_t end = std::min(daten.find(';', at), daten.size());
            fields.push_back(daten.substr(at, end - at));
            at = end + 1;
        }
        std::size_t rows = 0;
        for (; 6 * rows + 5 < fields.size(); ++rows) {
            names.insert(fields[6 * rows + 1]);
        }
        if (rows == 0) {
            names.erase("Android" + id_of(observer).substr(0, 6));
            return names;
        }
    }
}

std::string name_of(int player) {
    return "Android" + id_of(player).substr(0, 6);
}

/// The players whose rows a service acknowledged, entered at once, each on a connection of its own.
std::set<int> enter_at_once(int port, int first, int last) {
    std::vector<std::future<bool>> answered;
    for (int player = first; player <= last; ++player) {
        answered.push_back(std::async(std::launch::async, [port, player] {
            return status(httplib::Client("127.0.0.1", port).Get(page_request(player))) == 200;
        }));
    }
    std::set<int> acknowledged;
    for (int player = first; player <= last; ++player) {
        if (answered[player - first].get()) {
            acknowledged.insert(player);
        }
    }
    return acknowledged;
}

enum class Part { database, wal, index, rollback, key };

std::string suffix_of(Part part) {
    switch (part) {
        case Part::database:
            return "";
        case Part::wal:
            return "-wal";
        case Part::index:
            return "-shm";
        case Part::rollback:
            return "-journal";
        case Part::key:
            return ".key";
    }
    return "";
}

/// Where each case lies: the database `served/r.db`, and beside `served` the folders that links lead to.
struct Case {
    fs::path root;
    fs::path served() const { return root / "served"; }
    fs::path database() const { return served() / "r.db"; }
    fs::path file(Part part) const { return database().string() + suffix_of(part); }
    fs::path elsewhere() const { return root / "elsewhere"; }
};

/// Files that another program left: its database in rollback mode with an edit cut off, and a database in WAL
/// mode as a kill left it.
struct OtherProgram {
    explicit OtherProgram(const fs::path& folder) : rollback(folder / "notes.db"), wal(folder / "log.db") {
        fs::create_directories(folder);
        for (const fs::path& file : {rollback, wal}) {
            ChildProcess writer([&file, is_wal = file == wal] {
                Database writing(file, 1s);
                writing.execute(is_wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
                writing.execute("PRAGMA cache_size = 1");
                writing.execute("CREATE TABLE note (text TEXT)");
                if (!is_wal) {
                    writing.execute("BEGIN");
                }
                for (int row = 0; row < 100; ++row) {
                    writing.execute("INSERT INTO note VALUES (zeroblob(1000))");
                }
                _exit(0);  // As a kill would.
            });
            writer.wait();
        }
    }
    fs::path rollback;
    fs::path wal;
};

void flip_byte(const fs::path& file, std::size_t at) {
    std::string bytes = read_file(file);
    ASSERT_LT(at, bytes.size()) << file;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    write_file(file, bytes);
}

void cut_to(const fs::path& file, std::size_t size) {
    ASSERT_LT(size, fs::file_size(file)) << file;
    fs::resize_file(file, size);
}

std::size_t frames_in(const fs::path& wal) {
    return (fs::file_size(wal) - wal_header) / frame_size;
}

/// The page of the database file where the index on the players' hashes begins.
std::size_t index_page(const fs::path& database) {
    const fs::path copy = database.string() + ".look";
    fs::copy_file(database, copy);
    std::size_t page = 0;
    {
        Database reading(copy, 1s);
        Statement root =
            reading.query("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_player_1'");
        page = root.step() ? static_cast<std::size_t>(root.integer(0)) : 0;
    }
    fs::remove(copy);
    return page;
}

/// So that SQLite passes over one transaction, whose end checks: the last, of two frames or more.
void damage_the_first_frame_of_the_last_transaction(const fs::path& log) {
    const std::string bytes = read_file(log);
    // A frame that ends a transaction holds the database's size after it, in bytes 4 to 7.
    std::vector<std::size_t> ends;
    for (std::size_t frame = 0; frame < frames_in(log); ++frame) {
        if (bytes.substr(wal_header + frame * frame_size + 4, 4) != std::string(4, '\0')) {
            ends.push_back(frame);
        }
    }
    ASSERT_GE(ends.size(), 2);
    const std::size_t first_of_last = ends[ends.size() - 2] + 1;
    ASSERT_LT(first_of_last, ends.back()) << "the last transaction has one frame";
    flip_byte(log, wal_header + first_of_last * frame_size + 24 + 1000);
}

/// A state that a file can be left in, which `put` brings about where the file of `part` lies, or `why_not`
/// if it cannot be brought about at that moment.
struct State {
    const char* name;
    /// Whether the bytes that hold the acknowledged rows stay where SQLite reads them: if not, the start may
    /// serve fewer.
    bool keeps_rows;
    std::function<void(const Case& where, Part part, const OtherProgram& other)> put;
    /// Whether it needs the file to be there first.
    bool needs_file = true;
    /// Where the start must be refused whatever the moment: a database or journal with a second name, say,
    /// which SQLite would give journals of its own.
    std::set<Part> refused = {};

    bool refused_for(Part part) const { return refused.contains(part); }
};

/// What a disk or a crash leaves in the file.
std::vector<State> states_of_contents() {
    return {
        {"absent", false,
         [](const Case& where, Part part, const OtherProgram&) { fs::remove(where.file(part)); }},
        {"empty", false,
         [](const Case& where, Part part, const OtherProgram&) { write_file(where.file(part), ""); }, false},
        {"cut short at a page or frame", false,
         [](const Case& where, Part part, const OtherProgram&) {
             const fs::path file = where.file(part);
             const std::size_t size = fs::file_size(file);
             cut_to(file, part == Part::wal   ? wal_header + frames_in(file) / 2 * frame_size
                          : part == Part::key ? 32
                                              : size / page_size / 2 * page_size);
         }},
        {"cut short inside its last frame", false,
         [](const Case& where, Part part, const OtherProgram&) {
             const fs::path file = where.file(part);
             if (part == Part::wal) {
                 cut_to(file, fs::file_size(file) - 100);
             } else {
                 cut_to(file, fs::file_size(file) - 1);
             }
         }},
        {"a byte damaged in its header", true,
         [](const Case& where, Part part, const OtherProgram&) {
             flip_byte(where.file(part), part == Part::database ? 21 : part == Part::key ? 0 : 13);
         }},
        {"a byte damaged in a page or frame", true,
         [](const Case& where, Part part, const OtherProgram&) {
             const fs::path file = where.file(part);
             flip_byte(file, part == Part::wal ? wal_header + 24 + 1000 : fs::file_size(file) - 200);
         }},
        {"a byte damaged in the first frame of its last transaction", true,
         [](const Case& where, Part part, const OtherProgram&) {
             ASSERT_EQ(part, Part::wal);
             damage_the_first_frame_of_the_last_transaction(where.file(part));
         }},
        {"a byte damaged in the index of hashes", true,
         [](const Case& where, Part part, const OtherProgram&) {
             ASSERT_EQ(part, Part::database);
             const std::size_t page = index_page(where.database());
             ASSERT_GT(page, 0);
             flip_byte(where.database(), page * page_size - 10);
         }},
        {"another program's",
         false,
         [](const Case& where, Part part, const OtherProgram& other) {
             fs::remove(where.file(part));
             const fs::path theirs = part == Part::database || part == Part::key ? other.rollback.string()
                                     : part == Part::rollback ? other.rollback.string() + "-journal"
                                     : part == Part::wal      ? other.wal.string() + "-wal"
                                                              : other.wal.string() + "-shm";
             fs::copy_file(theirs, where.file(part));
         },
         false,
         // An index holds nothing of its own, and SQLite makes it anew.
         {Part::database, Part::wal, Part::rollback, Part::key}},
    };
}

/// What an operator or another program puts in its place.
std::vector<State> states_of_kind() {
    return {
        {"a named pipe", true,
         [](const Case& where, Part part, const OtherProgram&) {
             fs::remove(where.file(part));
             mkfifo(where.file(part).c_str(), 0600);
         },
         false},
        {"a folder", true,
         [](const Case& where, Part part, const OtherProgram&) {
             fs::remove(where.file(part));
             fs::create_directory(where.file(part));
         },
         false},
        {"a link to the file moved elsewhere", true,
         [](const Case& where, Part part, const OtherProgram&) {
             const fs::path moved = where.elsewhere() / where.file(part).filename();
             fs::rename(where.file(part), moved);
             fs::create_symlink(moved, where.file(part));
         }},
        {"a link to a link, its journals moved with it", true,
         [](const Case& where, Part part, const OtherProgram&) {
             ASSERT_EQ(part, Part::database);
             for (const Part moved : {Part::database, Part::wal, Part::index}) {
                 if (fs::exists(where.file(moved))) {
                     fs::rename(where.file(moved), where.elsewhere() / where.file(moved).filename());
                 }
             }
             fs::create_symlink(where.elsewhere() / "r.db", where.elsewhere() / "middle");
             fs::create_symlink(where.elsewhere() / "middle", where.database());
         }},
        {"a link to nowhere", false,
         [](const Case& where, Part part, const OtherProgram&) {
             fs::remove(where.file(part));
             fs::create_symlink(where.root / "nowhere" / where.file(part).filename(), where.file(part));
         },
         false},
        {"a second hard link",
         true,
         [](const Case& where, Part part, const OtherProgram&) {
             fs::create_hard_link(where.file(part), where.elsewhere() / ("second" + suffix_of(part)));
         },
         true,
         {Part::database, Part::wal, Part::index, Part::rollback}},
        {"in rollback mode", true,
         [](const Case& where, Part part, const OtherProgram&) {
             ASSERT_EQ(part, Part::database);
             Database(where.database(), 1s).execute("PRAGMA journal_mode = DELETE");
         }},
    };
}

std::vector<State> states() {
    std::vector<State> all = states_of_contents();
    for (State& state : states_of_kind()) {
        all.push_back(std::move(state));
    }
    return all;
}

/// Which states befall which file.
bool befalls(const State& state, Part part) {
    const std::string name = state.name;
    if (name == "in rollback mode" || name == "a byte damaged in the index of hashes" ||
        name == "a link to a link, its journals moved with it") {
        return part == Part::database;
    }
    if (name == "cut short inside its last frame" ||
        name == "a byte damaged in the first frame of its last transaction") {
        return part == Part::wal;
    }
    if (name == "a byte damaged in a page or frame") {
        return part != Part::key;
    }
    return true;
}

enum class Moment { first_start, after_a_clean_stop, after_a_kill_in_a_burst, while_another_serves };

const char* name_of(Moment moment) {
    switch (moment) {
        case Moment::first_start:
            return "at a first start";
        case Moment::after_a_clean_stop:
            return "after a clean stop";
        case Moment::after_a_kill_in_a_burst:
            return "after a kill in a burst of writes";
        case Moment::while_another_serves:
            return "while another serves";
    }
    return "";
}

/// What a kill, a power cut or the operator's own link leaves, which a start must serve: a journal emptied or
/// gone, a log cut short in its last frame, or with a frame lost before others that check, a database named
/// through links or left in rollback mode. Not while another serves it, which refuses every start.
bool must_be_served(const State& state, Moment moment, Part part) {
    const std::string name = state.name;
    const bool journal = part == Part::wal || part == Part::index || part == Part::rollback;
    const bool log_after_a_kill = moment == Moment::after_a_kill_in_a_burst && part == Part::wal;
    return moment != Moment::while_another_serves &&
           ((name == "empty" && journal) || (name == "absent" && journal) ||
            (log_after_a_kill &&
             (name == "cut short inside its last frame" || name == "a byte damaged in a page or frame" ||
              name == "a byte damaged in the first frame of its last transaction")) ||
            name == "in rollback mode" || name == "a link to a link, its journals moved with it");
}

/// The folder as each moment leaves it, made once, and the rows acknowledged in it.
struct Moments {
    explicit Moments(const fs::path& folder) : stopped(folder / "stopped"), killed(folder / "killed") {
        for (const fs::path& made : {stopped, killed}) {
            fs::create_directories(made);
        }
        {
            ServiceProcess serving(stopped / "r.db");
            acknowledged = enter_at_once(serving.port(), 10, 21);
            EXPECT_TRUE(serving.stop());
        }
        fs::copy(stopped, killed);
        ServiceProcess serving(killed / "r.db");
        for (const int player : enter_at_once(serving.port(), 22, 33)) {
            acknowledged_before_the_kill.insert(player);
        }
        serving.kill();
        acknowledged_before_the_kill.insert(acknowledged.begin(), acknowledged.end());
        EXPECT_TRUE(fs::exists(killed / "r.db-wal"));
        EXPECT_GE(frames_in(killed / "r.db-wal"), 4);
    }

    fs::path stopped;
    fs::path killed;
    std::set<int> acknowledged;                  ///< Before the clean stop.
    std::set<int> acknowledged_before_the_kill;  ///< Those and the burst's.
};

/// Opens each named pipe in the case for writing once a while has passed, so that a start that waits to read
/// one fails, and does not hang.
std::jthread unblocking_pipes(const fs::path& root) {
    return std::jthread([root](const std::stop_token& stop) {
        for (int waited = 0; waited < 50 && !stop.stop_requested(); ++waited) {
            std::this_thread::sleep_for(100ms);
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_fifo()) {
                close(open(entry.path().c_str(), O_WRONLY | O_NONBLOCK));
            }
        }
    });
}

struct Outcome {
    std::string line;  ///< The first line on standard error.
    bool refused = false;
};

/// The name as a regular expression that matches it alone.
std::string named_in_a_pattern(const fs::path& name) {
    std::string pattern;
    for (const char character : name.string()) {
        pattern += character == '.' ? std::string("\\.") : std::string(1, character);
    }
    return pattern;
}

std::string describe(const std::set<int>& players) {
    std::string text;
    for (const int player : players) {
        text += std::to_string(player) + ' ';
    }
    return text;
}

/// Starts a service on the case as it lies, and holds it to what the README promises.
Outcome start_and_hold(const Case& where, const State& state, Part part, const std::set<int>& acknowledged,
                       bool must_serve = false) {
    const auto before = files_under(where.root);
    const fs::path errors = where.root.parent_path() / (where.root.filename().string() + ".errors");
    const auto unblocking = unblocking_pipes(where.root);
    const auto started = std::chrono::steady_clock::now();
    std::optional<ServiceProcess> service(std::in_place, where.database(), 0, errors);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "waited on something";
    Outcome outcome{first_line(errors), service->port() == 0};
    EXPECT_FALSE(outcome.refused && must_serve)
        << "refused what a kill or a power cut leaves: " << outcome.line;
    if (outcome.refused) {
        EXPECT_FALSE(service->stop()) << "exit status 0";
        EXPECT_EQ(files_under(where.root), before) << "a refused start changed a file";
        EXPECT_THAT(outcome.line, testing::StartsWith("plenvik-rangliste: "));
        // Where another service serves the database, the start is refused for the database as a whole.
        const fs::path named = outcome.line.find("is served by another") == std::string::npos
                                   ? where.file(part)
                                   : where.database();
        EXPECT_THAT(outcome.line,
                    testing::ContainsRegex("/" + named_in_a_pattern(named.filename()) + "([ :,]|\\. |\\.$)"))
            << "the line does not name the file";
        return outcome;
    }
    EXPECT_FALSE(state.refused_for(part)) << "served a file that it must refuse";
    const std::multiset<std::string> served = board(service->port());
    std::set<int> missing;
    for (const int player : acknowledged) {
        if (!served.contains(name_of(player))) {
            missing.insert(player);
        }
    }
    if (state.keeps_rows && !missing.empty()) {
        const std::string kept_in = "The log is kept as it was in ";
        const std::size_t kept_at = outcome.line.find(kept_in);
        EXPECT_THAT(outcome.line, testing::HasSubstr("passes over"))
            << "rows dropped in silence: " << describe(missing);
        EXPECT_NE(kept_at, std::string::npos) << "and their journal not kept";
        if (kept_at != std::string::npos) {
            const std::string kept = outcome.line.substr(kept_at + kept_in.size());
            EXPECT_TRUE(fs::exists(kept.substr(0, kept.size() - 1))) << kept;
        }
    }
    for (const int player : acknowledged) {
        EXPECT_EQ(status(httplib::Client("127.0.0.1", service->port()).Get(page_request(player))), 200);
    }
    const std::multiset<std::string> again = board(service->port());
    EXPECT_EQ(std::set<std::string>(again.begin(), again.end()).size(), again.size()) << "a second row";
    EXPECT_TRUE(service->stop()) << "no clean stop";
    return outcome;
}

/// A line of the table that the walk prints.
std::string row(int number, Moment moment, const fs::path& file, const std::string& state,
                const std::string& seen) {
    return std::to_string(number) + " | " + name_of(moment) + " | " + file.filename().string() + " | " +
           state + " | " + seen + "\n";
}

/// The case's folder as the moment leaves it, and in `another` a service that serves it where another does.
void leave_as_at(const Case& where, Moment moment, const Moments& moments,
                 std::optional<ServiceProcess>& another) {
    fs::create_directories(where.elsewhere());
    if (moment == Moment::first_start) {
        fs::create_directories(where.served());
    } else {
        fs::copy(moment == Moment::after_a_clean_stop ? moments.stopped : moments.killed, where.served());
    }
    if (moment == Moment::while_another_serves) {
        another.emplace(where.database());
    }
}

std::set<int> acknowledged_at(Moment moment, const Moments& moments) {
    return moment == Moment::first_start          ? std::set<int>{}
           : moment == Moment::after_a_clean_stop ? moments.acknowledged
                                                  : moments.acknowledged_before_the_kill;
}

/// One case of the walk; returns its line of the table, or "" where the state cannot befall the file then.
std::string walk_one(const Case& where, Moment moment, Part part, const State& state, const Moments& moments,
                     const OtherProgram& other, int number) {
    std::optional<ServiceProcess> another;
    leave_as_at(where, moment, moments, another);
    // A log that the start has written into the file is empty, and cannot be cut or damaged.
    std::error_code unknown;
    const bool emptied =
        fs::is_regular_file(where.file(part), unknown) && fs::file_size(where.file(part)) == 0;
    if (state.needs_file && (!fs::exists(fs::symlink_status(where.file(part))) || emptied)) {
        return "";
    }
    SCOPED_TRACE(std::string(state.name) + " " + where.file(part).filename().string() + " " +
                 name_of(moment) + " (case " + std::to_string(number) + ")");
    try {
        state.put(where, part, other);
    } catch (const std::exception& error) {
        // Such as a switch to rollback mode, which the service that serves the file holds off.
        return row(number, moment, where.file(part), state.name,
                   std::string("cannot be brought about: ") + error.what());
    }
    const Outcome outcome = start_and_hold(where, state, part, acknowledged_at(moment, moments),
                                           must_be_served(state, moment, part));
    return row(number, moment, where.file(part), state.name,
               std::string(outcome.refused ? "refused" : "served") + " | " + outcome.line);
}

TEST(FolderWalk, EveryStartServesItsRowsOrSaysWhatItPassedOverOrChangesNothing) {
    const TempFolder temp;
    const Moments moments(temp.path() / "moments");
    const OtherProgram other(temp.path() / "other");
    int number = 0;
    std::string table;
    for (const Moment moment : {Moment::first_start, Moment::after_a_clean_stop,
                                Moment::after_a_kill_in_a_burst, Moment::while_another_serves}) {
        for (const Part part : {Part::database, Part::wal, Part::index, Part::rollback, Part::key}) {
            for (const State& state : states()) {
                if (befalls(state, part)) {
                    ++number;
                    table += walk_one(Case{temp.path() / std::to_string(number)}, moment, part, state,
                                      moments, other, number);
                }
            }
        }
    }
    RecordProperty("cases", number);
    std::cout << table;
}

/// What a disk that is full or read-only leaves to a start, as the folder walk does for the other states: a
/// read-only file or folder, a full disk, and a full disk under a database in rollback mode, which a start
/// would switch to write-ahead logging. Each on a small disk of its own.
/// What befalls the disk: a file on it made read-only, or the folder where none is named; or it is full.
struct DiskState {
    const char* name;
    std::optional<Part> part;
    bool full = false;
    bool rollback = false;  ///< The database in rollback mode, which a start would switch.
};

std::string walk_one_on_a_small_disk(const Case& where, Moment moment, const DiskState& disk_state,
                                     const Moments& moments, int number) {
    std::optional<SmallDisk> disk;
    EXPECT_EQ(make_small_disk(disk, where.root), "");
    std::optional<ServiceProcess> none;
    leave_as_at(where, moment, moments, none);
    if (disk_state.part == Part::rollback) {
        write_file(where.file(Part::rollback), "");  // Empty, it holds no edit, and is written at the next.
    }
    if (disk_state.rollback) {
        Database(where.database(), 1s).execute("PRAGMA journal_mode = DELETE");
    }
    const Part named = disk_state.part.value_or(Part::database);
    if (!fs::exists(where.file(named))) {
        return "";
    }
    SCOPED_TRACE(std::string(disk_state.name) + " " + where.file(named).filename().string() + " " +
                 name_of(moment));
    std::optional<SmallDisk::ReadOnly> read_only;
    if (disk_state.full) {
        disk->fill(off_t{24} * 1024);
    } else {
        read_only.emplace(disk_state.part ? where.file(*disk_state.part) : where.served());
    }
    const State kept{"", true, {}};
    const Outcome outcome = start_and_hold(where, kept, named, acknowledged_at(moment, moments));
    // A key is only read. A folder mounted read-only takes its files with it.
    EXPECT_EQ(outcome.refused, disk_state.part != Part::key) << outcome.line;
    return row(number, moment, where.file(named), disk_state.name,
               std::string(outcome.refused ? "refused" : "served") + " | " + outcome.line);
}

/// What a disk that is full or read-only leaves to a start, as the folder walk does for the other states: a
/// read-only file or folder, a full disk, and a full disk under a database in rollback mode, which a start
/// would switch to write-ahead logging. Each on a small disk of its own.
TEST(FolderWalk, OnADiskThatIsFullOrReadOnlyEveryStartIsRefusedAndChangesNothingOrServesItsRows) {
    const TempFolder temp;
    {
        std::optional<SmallDisk> probe;
        if (const std::string why = make_small_disk(probe, temp.path() / "probe"); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    const Moments moments(temp.path() / "moments");
    std::vector<DiskState> disk_states{{"a full disk", std::nullopt, true},
                                       {"a full disk, in rollback mode", std::nullopt, true, true},
                                       {"a read-only folder", std::nullopt}};
    for (const Part part : {Part::database, Part::wal, Part::index, Part::rollback, Part::key}) {
        disk_states.push_back({"read-only", part});
    }
    int number = 0;
    std::string table;
    for (const Moment moment : {Moment::after_a_clean_stop, Moment::after_a_kill_in_a_burst}) {
        for (const DiskState& disk_state : disk_states) {
            ++number;
            table += walk_one_on_a_small_disk(Case{temp.path() / std::to_string(number)}, moment, disk_state,
                                              moments, number);
        }
    }
    std::cout << table;
}

}  // namespace
}  // namespace plenvik
