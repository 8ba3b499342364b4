// One walk through what can befall the data folder: each of its files, in each state that a player, a crash,
// a full disk or another program can leave it in, at each moment of a run. Every case runs in a process of
// its own, as the player a test runs as, and holds the same promises.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database.h"
#include "desktop/storage/kept_copies.h"
#include "desktop/storage/sqlite_store.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t nobody = 65534;

/// The folder of a case: the data folder, and a folder elsewhere that links lead into.
struct Place {
    fs::path data;
    fs::path elsewhere;
    fs::path game() const { return data / "plenvik.db"; }
};

const Record players_game{{"logo_view", 0.0}, {"coins", 12340.0}, {"rl_name", "Anna"}};
const Record new_game{{"logo_view", 0.0}, {"coins", 5000.0}};
const std::string noise(4096, '\x5a');

/// Another program's database, or one of its journals, as its files lie while it writes.
std::string other_programs(const fs::path& scratch, std::string_view suffix) {
    const fs::path file = scratch / ("other" + std::string(suffix) + ".db");
    Database other(file, 0s);
    if (suffix == "-wal") {
        other.execute("PRAGMA journal_mode = WAL");
        other.execute("PRAGMA wal_autocheckpoint = 0");
    }
    other.execute("CREATE TABLE player (x)");
    other.execute(
        "WITH RECURSIVE row(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM row WHERE n < 20) "
        "INSERT INTO player SELECT zeroblob(1000) FROM row");
    if (suffix.empty()) {
        return read_file(file);
    }
    if (suffix == "-journal") {
        // Hot: spilled from a small cache, so that it holds pages and its database is written.
        other.execute("PRAGMA cache_size = 1");
        other.execute("BEGIN");
        other.execute("UPDATE player SET x = zeroblob(1001)");
    }
    return read_file(file.string() + std::string(suffix));
}

/// The player's game with a rollback journal of its own, as a kill during a save leaves it.
std::string own_journal(const fs::path& scratch) {
    const fs::path file = scratch / "own.db";
    fs::copy_file(scratch / "game", file);
    Database own(file, 0s);
    own.execute("BEGIN");
    own.execute("UPDATE record SET value = 1 WHERE key = 'coins'");
    return read_file(file.string() + "-journal");
}

/// A good game of the player's kind, with other values.
std::string another_game(const fs::path& scratch) {
    const fs::path folder = scratch / "another";
    SqliteStore(folder).flush({{"logo_view", 0.0}, {"coins", 9999900.0}});
    return read_file(folder / "plenvik.db");
}

struct Contents {
    std::string game;           ///< plenvik.db
    std::string other_db;       ///< another program's database
    std::string other_wal;      ///< another program's -wal
    std::string other_journal;  ///< another program's -journal
    std::string own_journal;    ///< a -journal of the player's game
    std::string earlier_copy;   ///< a copy that an earlier run kept aside
    std::string another_game;   ///< another good game, put in place of the player's during play
};

/// What each file of the folder holds before its state befalls it; empty if it is not there.
std::string usual(const std::string& name, const Contents& contents) {
    if (name == "plenvik.db") {
        return contents.game;
    }
    if (name == "plenvik.db-wal") {
        return contents.other_wal;
    }
    if (name == "plenvik.db-journal") {
        return contents.other_journal;
    }
    if (name == "plenvik.db.damaged-1") {
        return contents.earlier_copy;
    }
    if (name == "plenvik.db.damaged-3-wal") {
        return contents.other_wal;  // Left when its copy was removed.
    }
    return {};
}

using Befall =
    std::function<void(const fs::path& file, const std::string& content, const Contents&, const Place&)>;

void write_to(const fs::path& file, const std::string& content) {
    fs::remove(file);
    write_file(file, content);
}

/// The content the file has, or another program's if it has none.
std::string some(const std::string& content, const Contents& contents) {
    return content.empty() ? contents.other_db : content;
}

struct State {
    const char* name;
    Befall befall;
};

const std::vector<State>& states() {
    static const std::vector<State> all{
        {"absent", [](const fs::path& file, auto&, auto&, auto&) { fs::remove_all(file); }},
        {"empty", [](const fs::path& file, auto&, auto&, auto&) { write_to(file, ""); }},
        {"cut short",
         [](const fs::path& file, const std::string& content, const Contents& contents, auto&) {
             const std::string whole =
                 file.string().ends_with("-journal") ? contents.own_journal : some(content, contents);
             write_to(file, whole.substr(0, whole.size() / 2));
         }},
        {"noise", [](const fs::path& file, auto&, auto&, auto&) { write_to(file, noise); }},
        {"another program's",
         [](const fs::path& file, auto&, const Contents& contents, auto&) {
             const std::string name = file.filename();
             write_to(file, name.ends_with("-wal")       ? contents.other_wal
                            : name.ends_with("-journal") ? contents.other_journal
                                                         : contents.other_db);
         }},
        {"a named pipe",
         [](const fs::path& file, auto&, auto&, auto&) {
             fs::remove_all(file);
             mkfifo(file.c_str(), 0600);
         }},
        {"a folder",
         [](const fs::path& file, auto&, auto&, auto&) {
             fs::remove_all(file);
             fs::create_directory(file);
         }},
        {"a link to the file elsewhere",
         [](const fs::path& file, const std::string& content, const Contents& contents, const Place& place) {
             const fs::path real = place.elsewhere / "real.db";
             write_to(real, some(content, contents));
             fs::remove_all(file);
             fs::create_symlink(real, file);
         }},
        {"a link to nowhere",
         [](const fs::path& file, auto&, auto&, const Place& place) {
             fs::remove_all(file);
             fs::create_symlink(place.elsewhere / "nothing", file);
         }},
        {"a second hard link",
         [](const fs::path& file, const std::string& content, const Contents& contents, const Place& place) {
             write_to(file, some(content, contents));
             fs::create_hard_link(file, place.elsewhere / "second");
         }},
        {"read-only",
         [](const fs::path& file, const std::string& content, const Contents& contents, auto&) {
             write_to(file, some(content, contents));
             fs::permissions(file, fs::perms{0444});
         }},
    };
    return all;
}

/// The files of the data folder. The OK of copy 2 is whatever holds it: its own name, or the file of OKs
/// that earlier versions kept.
const std::vector<std::string> files{
    "plenvik.db",
    "plenvik.db-wal",
    "plenvik.db-journal",
    "plenvik.db-shm",
    "plenvik.db.damaged-1",
    "plenvik.db.damaged-1-journal",
    "plenvik.db.damaged-2.ok",
    "plenvik.db.damaged-3-wal",
    "plenvik.db.damaged-3.ok",
    "hinweise.db",
};

bool holds_the_ok(const std::string& file) {
    return file == "plenvik.db.damaged-2.ok" || file == "hinweise.db";
}

enum class Moment {
    between_starts,
    killed_while_copying,
    killed_during_notice,
    killed_after_ok,
    full_disk,
    read_only_folder,
    replaced_in_play
};

const char* name_of(Moment moment) {
    switch (moment) {
        case Moment::between_starts:
            return "between starts";
        case Moment::killed_while_copying:
            return "killed while a copy was made";
        case Moment::killed_during_notice:
            return "killed while a notice shows";
        case Moment::killed_after_ok:
            return "killed after the first OK";
        case Moment::full_disk:
            return "on a full disk";
        case Moment::read_only_folder:
            return "in a write-protected folder";
        case Moment::replaced_in_play:
            return "with another game copied over it during play";
    }
    return "";
}

/// The regular files that a notice may name as a copy of the game in `beside`'s folder.
std::set<fs::path> copies_beside(const fs::path& game) {
    std::set<fs::path> copies;
    const std::string prefix = game.filename().string() + ".damaged-";
    std::error_code unknown;
    for (const auto& entry : fs::directory_iterator(game.parent_path(), unknown)) {
        const std::string name = entry.path().filename();
        std::error_code not_there;
        if (name.starts_with(prefix) &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos &&
            entry.is_regular_file(not_there)) {
            copies.insert(entry.path());
        }
    }
    return copies;
}

/// The player's game as the folder holds it before the case befalls it.
enum class Game { whole, not_read_whole };

/// What one start tells, and how it ends.
struct Run {
    Record loaded;
    std::vector<Notice> notices;
};

/// The broken promises of one case, each in a line.
class Walk {
public:
    Walk(Place place, Game game, std::string file, const State& state, Moment moment)
        : place_(std::move(place)), game_(game), file_(std::move(file)), state_(state), moment_(moment) {}

    std::vector<std::string> run() {
        make_folder();
        state_.befall(place_.data / file_, usual(file_, contents_), contents_, place_);
        found_ = bytes_found();
        if (moment_ == Moment::killed_while_copying) {
            plant_a_copy_cut_off();
        }

        ok_spoiled_ = file_ == "plenvik.db.damaged-2.ok" &&
                      !KeptCopies::is_confirmed(place_.data / "plenvik.db.damaged-2");

        const Run first = start(true);
        check_named_files_are_there(first, "first start");
        check_bytes_kept(first);
        check_put_in_place_kept(first);
        check_foreign_journal_kept(first);
        const Run second = start(false);
        check_named_files_are_there(second, "next start");
        check_told_again(first, second);
        return std::move(broken_);
    }

private:
    void make_folder() {
        fs::create_directories(place_.data);
        fs::create_directories(place_.elsewhere);
        const fs::path scratch = place_.elsewhere / "scratch";
        fs::create_directory(scratch);
        {
            SqliteStore store(place_.data);
            store.flush(players_game);
        }
        fs::copy_file(place_.game(), scratch / "game");
        contents_ = {read_file(place_.game()),
                     other_programs(scratch, ""),
                     other_programs(scratch, "-wal"),
                     other_programs(scratch, "-journal"),
                     own_journal(scratch),
                     noise.substr(0, 1000),
                     another_game(scratch)};
        fs::remove_all(scratch);
        write_file(place_.data / "plenvik.db.damaged-1", contents_.earlier_copy);
        write_file(place_.data / "plenvik.db.damaged-2", contents_.earlier_copy + "2");
        write_file(place_.data / "plenvik.db.damaged-3-wal", contents_.other_wal);
        SqliteStore store(place_.data);
        for (const Notice& notice : store.take_notices()) {
            if (notice.copy.filename() == "plenvik.db.damaged-2") {
                SqliteStore::confirm(notice);
            }
        }
        if (file_ == "hinweise.db") {
            // As an earlier version kept the OK of copy 2.
            Database earlier(place_.data / "hinweise.db", 0s);
            earlier.execute(
                "CREATE TABLE IF NOT EXISTS confirmed (name TEXT PRIMARY KEY, size INTEGER NOT NULL, "
                "modified INTEGER NOT NULL) WITHOUT ROWID");
            struct stat status {};
            stat((place_.data / "plenvik.db.damaged-2").c_str(), &status);
            earlier.execute(
                "INSERT OR REPLACE INTO confirmed VALUES ('plenvik.db.damaged-2', ?1, ?2)",
                static_cast<std::int64_t>(status.st_size),
                static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec);
            fs::remove(place_.data / "plenvik.db.damaged-2.ok");
        }
        if (game_ == Game::not_read_whole) {
            // Rows of which none can be taken: the start keeps a copy of the game before it saves.
            Database(place_.game(), 0s).execute("UPDATE record SET value = zeroblob(4)");
            contents_.game = read_file(place_.game());
        }
        fs::permissions(place_.data, fs::perms{0700});
    }

    /// What a kill leaves of a copy that was being made: its draft, where the disk has no unnamed files, and
    /// the copies of the game's journals, which come before the game's.
    void plant_a_copy_cut_off() const {
        const std::string copy = (place_.data / "plenvik.db.damaged-3").string();
        for (const auto& [suffix, bytes] : found_) {
            write_file(copy + (suffix.empty() ? std::string(".part") : suffix),
                       suffix.empty() ? bytes.substr(0, bytes.size() / 2) : bytes);
        }
    }

    /// The game's bytes and its journals' where each is a regular file, by the name SQLite reads it by.
    std::vector<std::pair<std::string, std::string>> bytes_found() const {
        std::vector<std::pair<std::string, std::string>> found;
        for (const char* suffix : {"", "-wal", "-journal"}) {
            const fs::path part = place_.data / ("plenvik.db" + std::string(suffix));
            std::error_code unknown;
            if (fs::is_regular_file(part, unknown)) {
                found.emplace_back(suffix, read_file(part));
            }
        }
        return found;
    }

    bool kept_as(const fs::path& copy) const {
        return std::ranges::all_of(
            found_, [&](const auto& part) { return read_file(copy.string() + part.first) == part.second; });
    }

    Run start(bool first) {
        std::optional<rlimit> limit_before;
        if (first && moment_ == Moment::full_disk) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit_before = limit;
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (first && moment_ == Moment::read_only_folder) {
            fs::permissions(place_.data, fs::perms{0500});
        }
        Run run;
        {
            SqliteStore store(place_.data);
            run.loaded = store.load();
            run.notices = store.take_notices();
            if (first) {
                if (moment_ == Moment::killed_after_ok) {
                    for (const Notice& notice : run.notices) {
                        if (!notice.copy.empty()) {
                            SqliteStore::confirm(notice);
                            confirmed_.insert(notice.copy);
                            ok_said_back_ =
                                notice.text.find("kommt beim nächsten Start wieder") != std::string::npos;
                            break;
                        }
                    }
                }
                if (moment_ == Moment::replaced_in_play) {
                    put_another_game_in_place();
                }
                if (moment_ != Moment::killed_during_notice) {
                    store.flush(new_game);
                }
                std::ranges::move(store.take_notices(), std::back_inserter(run.notices));
            }
        }
        if (limit_before) {
            setrlimit(RLIMIT_FSIZE, &*limit_before);
        }
        fs::permissions(place_.data, fs::perms{0700});
        return run;
    }

    /// As `cp` does: into the file that the name leads to, where that is a regular file.
    void put_another_game_in_place() {
        std::error_code unknown;
        if (fs::is_regular_file(place_.game(), unknown)) {
            std::ofstream game(place_.game(), std::ios::binary | std::ios::trunc);
            put_in_place_ = game && game << contents_.another_game && game.flush();
        }
    }

    /// What was put in place during play lies under a name told in that run, or where it was put.
    void check_put_in_place_kept(const Run& first) {
        if (!put_in_place_ || read_file(place_.game()) == contents_.another_game) {
            return;
        }
        if (std::ranges::none_of(first.notices, [&](const Notice& notice) {
                return !notice.copy.empty() && read_file(notice.copy) == contents_.another_game;
            })) {
            fail("the game put in place during play was saved over, and no notice names where it is");
        }
    }

    /// Another program's journal is never taken in nor deleted: it lies where it was, or with a copy told.
    void check_foreign_journal_kept(const Run& first) {
        const std::string name = file_;
        if (std::string_view(state_.name) != "another program's" || !name.starts_with("plenvik.db-") ||
            name == "plenvik.db-shm") {
            return;
        }
        const std::string suffix = name.substr(std::string("plenvik.db").size());
        const std::string bytes = usual(name, contents_).empty() ? "" : read_file_found(suffix);
        std::error_code unknown;
        if (bytes.empty() ||
            (fs::is_regular_file(place_.data / name, unknown) && read_file(place_.data / name) == bytes)) {
            return;
        }
        if (std::ranges::none_of(first.notices, [&](const Notice& notice) {
                return !notice.copy.empty() && read_file(notice.copy.string() + suffix) == bytes;
            })) {
            fail("another program's " + suffix + " is gone, and no notice names where it is");
        }
    }

    std::string read_file_found(const std::string& suffix) const {
        for (const auto& [part, bytes] : found_) {
            if (part == suffix) {
                return bytes;
            }
        }
        return {};
    }

    void check_named_files_are_there(const Run& run, const char* when) {
        for (const Notice& notice : run.notices) {
            std::error_code unknown;
            if (!notice.copy.empty() && !fs::is_regular_file(notice.copy, unknown)) {
                fail(std::string(when) + ": a notice names " + notice.copy.string() + ", which is no file");
            }
            if (!notice.place.empty() && !fs::is_directory(notice.place, unknown)) {
                fail(std::string(when) + ": a notice names the folder " + notice.place +
                     ", which is not there");
            }
        }
    }

    /// The bytes that the player had lie whole under the name that a notice gives, or where they were.
    void check_bytes_kept(const Run& first) {
        // An empty file is a database without a game.
        const bool had_game =
            !found_.empty() && found_.front().first.empty() && !found_.front().second.empty();
        if (!had_game || first.loaded == players_game) {
            return;
        }
        for (const Notice& notice : first.notices) {
            if (!notice.copy.empty() && kept_as(notice.copy)) {
                return;
            }
        }
        const bool told = std::ranges::any_of(first.notices, [](const Notice& n) { return n.copy.empty(); });
        if (!told) {
            fail("the game was not loaded, and no notice says where it is");
        }
        // Unless the player put another game in their place.
        if (!kept_as(place_.game()) && !put_in_place_) {
            fail("the game was not loaded, and its bytes are neither where they were nor under a name told");
        }
    }

    /// Every copy without its OK is told at the next start; an OK ends its own notice and no other.
    void check_told_again(const Run& first, const Run& second) {
        std::set<fs::path> told;
        for (const Notice& notice : second.notices) {
            told.insert(notice.copy);
        }
        std::set<fs::path> copies = copies_beside(place_.game());
        std::error_code unknown;
        if (const fs::path real = fs::canonical(place_.game(), unknown); !unknown) {
            copies.merge(copies_beside(real));
        }
        const bool ok_holder_spoiled = holds_the_ok(file_);
        for (const fs::path& copy : copies) {
            const bool was_confirmed = confirmed_.contains(copy) || copy.filename() == "plenvik.db.damaged-2";
            if (!was_confirmed && !told.contains(copy)) {
                fail("copy " + copy.string() + " has had no OK and is not told at the next start");
            }
            if (ok_spoiled_ && copy.filename() == "plenvik.db.damaged-2" && !confirmed_.contains(copy) &&
                !told.contains(copy)) {
                fail("copy " + copy.string() + " has no OK but a file that is none, and is not told");
            }
            const bool may_come_back = ok_holder_spoiled || (confirmed_.contains(copy) && ok_said_back_);
            if (was_confirmed && told.contains(copy) && !may_come_back) {
                fail("copy " + copy.string() + " is told again after its OK");
            }
        }
        for (const Notice& notice : first.notices) {
            if (!notice.copy.empty() && !confirmed_.contains(notice.copy) && fs::exists(notice.copy) &&
                !told.contains(notice.copy)) {
                fail("the notice of " + notice.copy.string() + " ended without its OK");
            }
        }
    }

    void fail(const std::string& what) { broken_.push_back(what); }

    Place place_;
    Game game_;
    std::string file_;
    const State& state_;
    Moment moment_;
    Contents contents_;
    std::vector<std::pair<std::string, std::string>> found_;
    std::set<fs::path> confirmed_;
    bool ok_said_back_ = false;
    bool ok_spoiled_ = false;    ///< The OK of copy 2 is no empty regular file.
    bool put_in_place_ = false;  ///< Another game was copied over the player's during play.
    std::vector<std::string> broken_;
};

/// Runs the case in a process of its own, as an ordinary user, so that permissions bind and a hang is seen.
std::vector<std::string> walk(Game game, const std::string& file, const State& state, Moment moment) {
    const TempFolder temp;
    const Place place{temp.path() / "data", temp.path() / "elsewhere"};
    std::cout.flush();
    ChildProcess child([&] {
        std::cerr.rdbuf(nullptr);
        std::signal(SIGXFSZ, SIG_IGN);
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
                lchown(entry.path().c_str(), nobody, nobody);
            }
            if (chown(temp.path().c_str(), nobody, nobody) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                setresuid(nobody, nobody, nobody) != 0) {
                std::cout << "cannot become an ordinary user" << std::endl;
                _exit(0);
            }
        }
        alarm(30);
        try {
            for (const std::string& broken : Walk(place, game, file, state, moment).run()) {
                std::cout << broken << std::endl;
            }
        } catch (const std::exception& error) {
            std::cout << "threw " << error.what() << std::endl;
        }
        _exit(0);
    });
    std::vector<std::string> broken;
    while (auto line = child.read_line()) {
        broken.push_back(*line);
    }
    if (!child.wait()) {
        broken.emplace_back("it hung, or ended abnormally");
    }
    return broken;
}

TEST(DataFolder, HoldsItsPromisesWhateverBefallsEachFileAtEachMoment) {
    int cases = 0;
    for (const Game game : {Game::whole, Game::not_read_whole}) {
        for (const std::string& file : files) {
            for (const State& state : states()) {
                for (const Moment moment :
                     {Moment::between_starts, Moment::killed_while_copying, Moment::killed_during_notice,
                      Moment::killed_after_ok, Moment::full_disk, Moment::read_only_folder,
                      Moment::replaced_in_play}) {
                    ++cases;
                    for (const std::string& broken : walk(game, file, state, moment)) {
                        ADD_FAILURE() << (game == Game::whole ? "" : "a game not read whole, ") << file
                                      << ", " << state.name << ", " << name_of(moment) << ": " << broken;
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, 2 * 10 * 11 * 7);
}

}  // namespace
}  // namespace plenvik
