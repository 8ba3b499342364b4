/*
 * Checks the store of the saved game on real files: what a start loads, what a flush writes, what
 * is kept aside under a numbered name, and which German sentences the player gets to read.
 * StoredGame saves old_game in a fresh folder and catches standard error. The tests then damage,
 * lock or replace the files and open a SqliteStore as a new start would. Only one store may be
 * open on a game at a time, so most tests close theirs at the end of a block before next_start()
 * opens another. Child processes stand for runs that are killed.
 */
#include <algorithm>
#include <csignal>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/aside.h"
#include "database/database.h"
#include "database/files.h"
#include "desktop/storage/causes.h"
#include "desktop/storage/data_folder.h"
#include "desktop/storage/sqlite_store.h"
#include "storage/killed_renames.h"
#include "support/child_process.h"
#include "support/small_disk.h"
#include "support/synced_folders.h"
#include "support/temp_folder.h"

namespace plenvik {

// GoogleTest finds this by argument-dependent lookup in Notice's own namespace, so it has to stay
// outside the unnamed namespace below.
void PrintTo(const Notice& notice, std::ostream* out) {
    *out << '"' << notice.text << "\" in " << notice.place;
}

namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr std::string_view nothing_read =
    "Vom Spielstand ließ sich nichts lesen, deshalb beginnst du mit einem neuen.";
constexpr std::string_view read_in_part =
    "Der Spielstand ließ sich nur zum Teil lesen. Was sich nicht lesen ließ, steht wieder auf dem "
    "Anfangswert.";

/// While it lives, no file can be written beyond the given size.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Only the soft limit is lowered. The hard limit stays as it was, since a process without
        // privileges could not raise it again in the destructor.
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit before_{};
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with EFBIG instead. As a member's initializer this runs before the
    // constructor's body sets the limit.
    void (*handler_)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

/// While it lives, the folder and its files have these permissions, and they bind even a test run by root.
class Permissions {
public:
    // The permissions are set first, while the process still has the rights to set them. Then a
    // test run by root goes on as another user, because root is not bound by permission bits.
    Permissions(fs::path folder, fs::perms for_files) : folder_(std::move(folder)) {
        set(fs::perms{0555}, for_files);
        constexpr uid_t nobody = 65534;
        EXPECT_TRUE(user_ != 0 || seteuid(nobody) == 0);
    }
    ~Permissions() {
        // Only the effective user was changed, so the real one still allows the way back. It has
        // to come first: the other user does not own these files and could not change them.
        EXPECT_EQ(seteuid(user_), 0);
        set(fs::perms{0700}, fs::perms{0600});
    }

private:
    void set(fs::perms for_folder, fs::perms for_files) const {
        fs::permissions(folder_, for_folder);
        for (const auto& file : fs::directory_iterator(folder_)) {
            fs::permissions(file, for_files);
        }
    }

    fs::path folder_;
    // Initialized before the constructor's body runs, so it holds the user from before the switch.
    uid_t user_ = geteuid();
};

class StoredGame : public testing::Test {
protected:
    StoredGame() { SqliteStore(folder).flush(old_game); }
    // Standard error must get its own buffer back before errors, which owns the present one, is
    // destroyed.
    ~StoredGame() override { std::cerr.rdbuf(standard_error); }

    // The store is a temporary that closes at the end of the statement, so that the next one can
    // open the game. While a test holds a store of its own on this folder, this throws StoreInUse.
    Record next_start() const { return SqliteStore(folder).load(); }
    std::vector<std::string> names_in_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename());
        }
        std::ranges::sort(names);
        return names;
    }
    // Waits zero seconds for a lock, so a clash with the store shows at once. Used as a temporary,
    // it closes at the end of its statement.
    Database other_program() const { return {file, std::chrono::seconds(0)}; }
    fs::path copy(int number) const { return file.string() + ".damaged-" + std::to_string(number); }
    /// A notice whose text matches, with the folder on a line of its own.
    template <typename Text>
    auto in_folder(const Text& text) const {
        return AllOf(Field(&Notice::text, text), Field(&Notice::place, folder.string()));
    }
    /// A notice that names the copy.
    auto telling(int number) const {
        // The space after the name keeps copy 1 from matching a sentence about copy 10 or 11.
        return AllOf(in_folder(HasSubstr(" als " + copy(number).filename().string() + " ")),
                     Field(&Notice::copy, copy(number)));
    }
    /// Starts on a damaged game, which is moved aside, and ends before the notice's OK.
    static std::vector<fs::path> copies_told(const std::vector<Notice>& notices) {
        std::vector<fs::path> copies;
        copies.reserve(notices.size());
        for (const Notice& notice : notices) {
            copies.push_back(notice.copy);
        }
        return copies;
    }
    void damage_and_start() const {
        // Puts garbage over the game and lets one start move it aside. The notices are taken but
        // not confirmed, so a later start has to tell them again.
        write_file(file, "This is no database.");
        SqliteStore(folder).take_notices();
    }
    auto error_lines() const { return std::ranges::count(errors.str(), '\n'); }
    /// A journal of another program's database, as it lies while that program writes, put beside the game:
    /// its write-ahead log, or its hot rollback journal. Returns it.
    std::string put_another_programs_journal_beside(std::string_view suffix = journal::wal) const {
        // Lies in temp.path(), which is also the game's folder unless a test changes that, so
        // lists of names there include other.db.
        const fs::path other_file = temp.path() / "other.db";
        Database other(other_file, std::chrono::seconds(0));
        if (suffix == journal::wal) {
            other.execute("PRAGMA journal_mode = WAL");
            // Without checkpoints the rows stay in the log and are not copied into other.db.
            other.execute("PRAGMA wal_autocheckpoint = 0");
        }
        other.execute("CREATE TABLE player (x)");
        other.execute(
            "WITH RECURSIVE row(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM row WHERE n < 20) "
            "INSERT INTO player SELECT zeroblob(1000) FROM row");
        if (suffix == journal::rollback) {
            // Spilled from a small cache, so that the journal holds pages and its database is written.
            other.execute("PRAGMA cache_size = 1");
            other.execute("BEGIN");
            other.execute("UPDATE player SET x = zeroblob(1001)");
        }
        const fs::path journal = file.string() + std::string(suffix);
        // Copied while the other database is still open. Closing it would roll back or checkpoint,
        // and SQLite would then remove the journal that is wanted here.
        fs::remove(journal);
        fs::copy_file(other_file.string() + std::string(suffix), journal);
        return read_file(journal);
    }

    const Record old_game{{"coins", 12193.0}, {"vol", 0.1}, {"feld_xe", "001"}, {"kundenid", ""}};
    // The long value makes the record larger than the 16,384 bytes that some tests leave free,
    // while a copy of old_game's file still fits into them.
    const Record new_game{{"coins", 7233.0}, {"rl_name", std::string(20'000, 'x')}};
    TempFolder temp;
    fs::path folder = temp.path();
    // Worked out once from the first folder. A test that changes folder later has to set this too
    // if it goes on using it.
    fs::path file = folder / "plenvik.db";
    std::ostringstream errors;
    // Has to be declared after errors, whose buffer its initializer installs.
    std::streambuf* standard_error = std::cerr.rdbuf(errors.rdbuf());
};

TEST_F(StoredGame, KeepsValuesWithTheirTypesAndIsReplacedWhole) {
    EXPECT_EQ(next_start(), old_game);
    // new_game lacks three of old_game's keys, so being equal to it afterwards shows that the old
    // rows went and were not merged.
    SqliteStore(folder).flush(new_game);
    EXPECT_EQ(next_start(), new_game);
    EXPECT_EQ(error_lines(), 0);
}

TEST_F(StoredGame, AValueOfAnotherTypeCostsOnlyItsKey) {
    // A null and a blob are neither text nor number, so their keys are dropped. The integer 7 is a
    // number and comes back as 7.0.
    other_program().execute("INSERT INTO record VALUES ('titan', NULL), ('latinum', x'00'), ('mission', 7)");
    Record expected = old_game;
    expected["mission"] = 7.0;
    EXPECT_EQ(next_start(), expected);
}

TEST_F(StoredGame, AFlushThatChangesNothingTouchesNoDisk) {
    SqliteStore store(folder);
    for (const Record& game : {old_game, new_game}) {
        // With the file gone, a flush that wrote anything would have to make one, and the folder
        // would not be empty.
        fs::remove(file);
        store.flush(store.load());
        EXPECT_TRUE(fs::is_empty(folder));
        store.flush(game);
    }
}

TEST_F(StoredGame, DamagedFilesAreKeptEachUnderItsOwnName) {
    const std::string good = read_file(file);
    std::string rows_hidden = good;
    // The second half of the file begins with the table's page, and its byte 4 is the low byte of
    // that number. Set to 1, it hides all but one of old_game's four rows.
    rows_hidden[good.size() / 2 + 4] = 1;  // The number of rows on the table's page.
    // Leaves a sound database whose table lacks the expected column. It is read as the fourth case
    // when the list below is built, after good was taken.
    other_program().execute("ALTER TABLE record RENAME value TO other");

    int number = 0;
    for (const std::string& damaged : {std::string("This is no database."), good.substr(0, good.size() / 2),
                                       rows_hidden, read_file(file)}) {
        // Also moves on to the number that the next copy is expected to have, so the loop depends
        // on it.
        SCOPED_TRACE(++number);
        write_file(file, damaged);
        // This start moves the damaged file aside, and the saves after it must not touch the copy.
        EXPECT_EQ(next_start(), Record{});
        SqliteStore(folder).flush(new_game);
        EXPECT_EQ(next_start(), new_game);
        EXPECT_EQ(read_file(file.string() + ".damaged-" + std::to_string(number)), damaged);
        // One line on standard error for each damaged file, and none for the starts and saves in
        // between.
        EXPECT_EQ(error_lines(), number);
    }
}

TEST_F(StoredGame, ARecordThatWasNotTakenWholeIsKeptOnceBeforeItIsReplaced) {
    const std::string found = read_file(file);
    {
        SqliteStore store(folder);
        store.keep_aside(Store::Taken::in_part);
        // Asking twice must not make a second copy: the list of names below has damaged-1 alone.
        store.keep_aside(Store::Taken::in_part);
        EXPECT_EQ(read_file(file), found);
        std::optional<Permissions> read_only(std::in_place, folder, fs::perms{0444});
        // Neither a copy nor a save is possible now, so the game must stay byte for byte as it was
        // found.
        store.flush(new_game);
        read_only.reset();
        EXPECT_EQ(read_file(file), found);
        store.flush(new_game);
        // The game in place is now the store's own, so this save needs no further copy.
        store.flush(old_game);
    }
    EXPECT_EQ(read_file(file.string() + ".damaged-1"), found);
    EXPECT_EQ(next_start(), old_game);
    EXPECT_THAT(names_in_folder(), ElementsAre("plenvik.db", "plenvik.db.damaged-1"));
    EXPECT_THAT(errors.str(), testing::HasSubstr("ließ sich nur zum Teil lesen"));
    EXPECT_EQ(error_lines(), 2);
}

TEST_F(StoredGame, ARecordToBeKeptAsideStaysInPlaceUntilItsReplacementIsWritten) {
    const std::string found = read_file(file);
    // No room for a copy, and room for a copy but not for the new record.
    for (const rlim_t room : {0, 16'384}) {
        {
            // Declared before the store and so destroyed after it: the limit also holds while the
            // store closes.
            const FullDisk full(room);
            SqliteStore store(folder);
            store.keep_aside(Store::Taken::in_part);
            store.flush(new_game);
        }
        EXPECT_EQ(next_start(), old_game) << room;
    }
    {
        SqliteStore store(folder);
        store.keep_aside(Store::Taken::in_part);
        store.flush(new_game);
    }
    EXPECT_EQ(next_start(), new_game);
    EXPECT_EQ(read_file(file.string() + ".damaged-1"), found);
    // The two failed rounds left no draft and used up no number, as the first copy that succeeds
    // is still number 1.
    EXPECT_THAT(names_in_folder(), ElementsAre("plenvik.db", "plenvik.db.damaged-1"));
}

TEST_F(StoredGame, MovingOrCopyingAFileAsideSyncsItsFolderAsAFlushDoes) {
    // Cleared before each of the three steps, so that a sync of the folder counts for the step
    // just made.
    forget_synced_folders();
    SqliteStore(folder).flush(new_game);
    EXPECT_TRUE(was_synced(folder));
    forget_synced_folders();
    copy_aside(file);
    EXPECT_TRUE(was_synced(folder));
    forget_synced_folders();
    move_aside(file);
    EXPECT_TRUE(was_synced(folder));
}

TEST_F(StoredGame, ACopyOfANamedPipeIsRefusedWithoutWaitingForAWriter) {
    const fs::path pipe = folder / "plenvik.db-journal";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe to read waits until someone opens it to write, so the copy runs on a thread
    // of its own where the test can give up on it.
    std::future<void> copying =
        std::async(std::launch::async, [&] { copy_whole(pipe, folder / "copy", folder / "copy.part"); });
    if (copying.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // The future's destructor waits for its thread. Without a writer, a copy stuck in open
        // would hang the whole test program here.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));  // Lets the waiting copy go on.
        ADD_FAILURE() << "the copy waits for a writer to the pipe";
    }
    try {
        // Rethrows on this thread what the copy threw on the other.
        copying.get();
        ADD_FAILURE() << "a named pipe was copied";
    } catch (const DatabaseError& refused) {
        EXPECT_EQ(refused.kind(), DatabaseError::Kind::not_a_regular_file);
        EXPECT_EQ(refused.file(), pipe);
    }
    // Neither the copy nor its draft is left behind.
    EXPECT_THAT(names_in_folder(), ElementsAre("plenvik.db", "plenvik.db-journal"));
}

TEST_F(StoredGame, AnOkOutlivesAPowerCut) {
    damage_and_start();
    damage_and_start();
    // The first OK is given before the record of syncs is cleared, so the sync found below has to
    // come from the second one and not from work that a first OK does once.
    SqliteStore::confirm({.copy = copy(1)});
    forget_synced_folders();
    SqliteStore::confirm({.copy = copy(2)});
    EXPECT_TRUE(was_synced(folder)) << "the journal's removal may be lost, and the OK with it";
}

TEST_F(StoredGame, AFileMovedAsideTakesItsJournalAlong) {
    write_file(folder / "plenvik.db-journal", "journal");
    // SQLite looks for a rollback journal under the database's name with "-journal" added. Moved
    // without it, the copy would lose its journal, and the next game would find a foreign one.
    EXPECT_EQ(read_file(move_aside(file).string() + "-journal"), "journal");
    EXPECT_FALSE(fs::exists(folder / "plenvik.db-journal"));
}

/// Runs `step` in a process of its own that ends before its rename number `renames` (from 0), as a kill
/// would; true if the step ended before that.
bool ran_whole_before_rename(int renames, const std::function<void()>& step) {
    // The child inherits a copy of this buffer and would print its text as well, ahead of the word
    // that is read below.
    std::cout.flush();
    ChildProcess child([&] {
        std::cerr.rdbuf(nullptr);
        // Set right before the step, so that its renames are counted from 0.
        end_before_rename(renames);
        step();
        // A process ended before a rename exits with status 0 too, so this word is what tells a
        // finished step from one cut off.
        std::cout << "whole" << std::endl;
        // Leaves without running destructors, as those of the test's objects would delete the
        // folder that the parent still uses.
        _exit(0);
    });
    // At the end of the output there is no line, and an empty optional equals no string, so a step
    // cut off gives false.
    const bool whole = child.read_line() == "whole";
    child.wait();
    return whole;
}

TEST_F(StoredGame, AMoveAsideKilledBeforeAnyRenameIsEndedAtTheNextStartWithNothingLost) {
    const std::string damaged = "This is no database.";
    const std::string journal = "its journal";
    bool whole = false;
    // Finds the number of renames by itself: if the move takes two, the rounds 0 and 1 are cut off
    // and round 2 runs whole and ends the loop.
    for (int renames = 0; !whole; ++renames) {
        SCOPED_TRACE("killed before rename " + std::to_string(renames));
        // Builds the damaged game anew, since the round before has already moved it aside.
        fs::remove_all(folder);
        fs::create_directory(folder);
        write_file(file, damaged);
        write_file(folder / "plenvik.db-journal", journal);
        whole = ran_whole_before_rename(renames, [&] { SqliteStore(folder).take_notices(); });
        // The start after the kill has to finish the move, whichever rename it was cut off at.
        SqliteStore store(folder);
        const std::vector<Notice> notices = store.take_notices();
        ASSERT_EQ(notices.size(), 1U);
        EXPECT_EQ(read_file(notices.at(0).copy), damaged);
        EXPECT_EQ(read_file(notices.at(0).copy.string() + "-journal"), journal);
        // The copy's number is left open, but copy and journal must bear the same one, with
        // nothing else in the folder.
        EXPECT_THAT(names_in_folder(), ElementsAre(notices[0].copy.filename(),
                                                   notices[0].copy.filename().string() + "-journal"));
    }
}

TEST_F(StoredGame, ACopyKilledBeforeAnyRenameLeavesNoPartOfItUnderACopysName) {
    write_file(folder / "plenvik.db-wal", "its log");
    const std::string game = read_file(file);
    bool whole = false;
    // Goes on until a copy runs whole. The folder is not reset in between, because a round cut off
    // must leave it as it was once tidied.
    for (int renames = 0; !whole; ++renames) {
        SCOPED_TRACE("killed before rename " + std::to_string(renames));
        whole = ran_whole_before_rename(renames, [&] { copy_aside(file); });
        // Clears away what a killed copy left. After it there is either the whole copy with its
        // log or no trace of one.
        tidy_aside(file);
        if (whole) {
            EXPECT_TRUE(read_file(copy(1)) == game);
            EXPECT_EQ(read_file(copy(1).string() + "-wal"), "its log");
            EXPECT_THAT(names_in_folder(), ElementsAre("plenvik.db", "plenvik.db-wal", "plenvik.db.damaged-1",
                                                       "plenvik.db.damaged-1-wal"));
        } else {
            EXPECT_THAT(names_in_folder(), ElementsAre("plenvik.db", "plenvik.db-wal"));
        }
    }
}

TEST_F(StoredGame, AJournalLeftWithoutItsCopyMovesNothingAndKeepsItsNumber) {
    struct Leftover {
        const char* what;
        std::vector<std::string> names;
        // The names that are still there after a start.
        std::vector<std::string> left;
        // The number that the next copy must get: one past the highest still in use, so a lone
        // damaged-4-journal leads to 5, while a draft that was cleared away frees its number and
        // leads to 1.
        int next_copy;
    };
    const std::vector<Leftover> leftovers{
        {"a copy's log and its OK, the copy removed",
         {"plenvik.db.damaged-1-wal", "plenvik.db.damaged-1.ok"},
         {"plenvik.db.damaged-1-wal", "plenvik.db.damaged-1.ok"},
         2},
        {"a copy's log, the copy and its OK removed",
         {"plenvik.db.damaged-1-wal"},
         {"plenvik.db.damaged-1-wal"},
         2},
        {"a copy's rollback journal", {"plenvik.db.damaged-4-journal"}, {"plenvik.db.damaged-4-journal"}, 5},
        {"an earlier version's draft, after its copy's log",
         {"plenvik.db.damaged-2-wal", "plenvik.db.damaged-2.part"},
         {},
         1},
    };
    const std::string game = read_file(file);
    const std::string journal = put_another_programs_journal_beside();
    // Only its bytes are wanted, to fill the leftovers. Beside the game it would be taken for the
    // game's own log.
    fs::remove(folder / "plenvik.db-wal");
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        for (const std::string& name : leftover.names) {
            write_file(folder / name, journal);
        }
        {
            SqliteStore store(folder);
            EXPECT_EQ(store.load(), old_game);
            EXPECT_THAT(store.take_notices(), IsEmpty());
        }
        EXPECT_TRUE(read_file(file) == game);
        // other.db was made by the helper above and lies in the same folder.
        std::vector<std::string> expected{"other.db", "plenvik.db"};
        expected.insert(expected.end(), leftover.left.begin(), leftover.left.end());
        EXPECT_THAT(names_in_folder(), testing::UnorderedElementsAreArray(expected));
        EXPECT_EQ(name_aside(file), copy(leftover.next_copy));
        // Otherwise these names would raise the number expected in the next case.
        for (const std::string& name : leftover.left) {
            fs::remove(folder / name);
        }
    }
}

TEST_F(StoredGame, OutlivesDamageAndDeletionDuringPlay) {
    {
        SqliteStore store(folder);
        write_file(file, "This is no database.");
        // The file was overwritten behind the store's back, and still the save must go through.
        store.flush(new_game);
        EXPECT_EQ(store.load(), new_game);
        fs::remove_all(folder);
        // The folder went with the file, so this save has to make both anew.
        store.flush(old_game);
        // The running store still holds the game although everything on the disk was replaced
        // since it opened.
        EXPECT_THROW(next_start(), StoreInUse);
    }
    EXPECT_EQ(next_start(), old_game);
}

TEST_F(StoredGame, IsNeverReplacedByARunThatCouldNotReadIt) {
    const auto play_after = [&](auto start_hindered, std::string_view reason = "") {
        std::optional<SqliteStore> store;
        // Opens the store while something hinders it. The hindrance ends with the call, so the
        // flush below could write and must refrain all the same.
        start_hindered(store);
        EXPECT_EQ(store->load(), Record{});
        const std::vector<Notice> notices = store->take_notices();
        if (reason.empty()) {
            EXPECT_THAT(notices, IsEmpty());
        } else {
            EXPECT_THAT(
                notices,
                ElementsAre(in_folder("Der Spielstand lässt sich nicht laden, denn " + std::string(reason) +
                                      ". Er bleibt unverändert, und bis du Plenvik beendest, spielst du ein "
                                      "neues Spiel, das nicht gespeichert wird. Der nächste Start versucht "
                                      "wieder, ihn zu laden. Er liegt in diesem Ordner:")));
        }
        // Read only now, since the hindrance may have kept the file from being read until here.
        const std::string before = read_file(file);
        store->flush(new_game);
        if (!reason.empty()) {
            // As the notice said, though what hindered the load has passed.
            EXPECT_EQ(store->trouble(),
                      "Der Spielstand wird nicht gespeichert, denn er ließ sich beim Start nicht laden.");
        }
        // The store is closed before the comparison, so that a write on closing would show as
        // well.
        store.reset();
        EXPECT_EQ(read_file(file), before);
    };
    play_after(
        [&](auto& store) {
            Database locker = other_program();
            // Locks out readers too. The lock ends with the lambda, when locker is destroyed.
            locker.execute("BEGIN EXCLUSIVE");
            store.emplace(folder);
        },
        "ein anderes Programm sperrt ihn");
    play_after(
        [&](auto& store) {
            const Permissions forbidden(folder, fs::perms::none);
            store.emplace(folder);
        },
        "dir fehlt die Berechtigung, ihn zu lesen");
    EXPECT_EQ(error_lines(), 2);
    play_after([&](auto& store) {
        // The start finds no game, which is no trouble to tell of. The file returns before the
        // first flush, which must not take it for its own.
        fs::rename(file, folder / "on_a_drive_not_yet_mounted");
        store.emplace(folder);
        fs::rename(folder / "on_a_drive_not_yet_mounted", file);
    });
    EXPECT_EQ(next_start(), old_game);

    // Moved aside once the folder takes it, since then nothing is lost.
    write_file(file, "This is no database.");
    {
        // The folder takes no new names, while the files themselves may still be read.
        std::optional<Permissions> read_only(std::in_place, folder, fs::perms{0644});
        SqliteStore store(folder);
        EXPECT_THAT(store.take_notices(),
                    ElementsAre(in_folder(
                        "Der Spielstand ist beschädigt. Plenvik würde ihn umbenennen und mit einem neuen "
                        "beginnen, doch das gelingt nicht, denn der Ordner ist schreibgeschützt. Plenvik "
                        "versucht es bei jedem Speichern wieder. Bis es gelingt, bleibt der Spielstand "
                        "unverändert, und es wird nichts gespeichert. Er liegt in diesem Ordner:")));
        store.flush(new_game);
        EXPECT_EQ(read_file(file), "This is no database.");
        EXPECT_EQ(
            store.trouble(),
            "Der Spielstand wird nicht gespeichert, denn der Ordner des Spielstands ist schreibgeschützt.");
        read_only.reset();
        // The same record again: the first attempt failed, so it must not count as saved. Now the
        // damaged file moves aside and the game is written.
        store.flush(new_game);
    }
    EXPECT_EQ(read_file(copy(1)), "This is no database.");
    EXPECT_EQ(next_start(), new_game);
}

TEST_F(StoredGame, AGamePutInPlaceDuringPlayIsKeptAsideAndToldBeforeTheNextSaveGoesOverIt) {
    // A folder within the test's folder, so that it can itself be swapped for another.
    const fs::path data = folder / "data";
    const fs::path game = data / "plenvik.db";
    const Record another_game{{"logo_view", 0.0}, {"coins", 9999900.0}};
    SqliteStore(folder / "another").flush(another_game);
    const std::string another = read_file(folder / "another/plenvik.db");
    // Set by the case that runs and compared with the copy afterwards.
    std::string put;  // What is put in place.
    const std::vector<std::pair<const char*, std::function<void()>>> puttings{
        {"copied over it", [&] { write_file(game, put = another); }},
        {"moved over it, a file that holds the very game",
         [&] {
             // The bytes are the same, but it is another file. The store is expected to notice
             // even that, so comparing contents would not do.
             fs::copy_file(game, folder / "incoming");
             fs::rename(folder / "incoming", game);
             put = read_file(game);
         }},
        {"moved over it",
         [&] {
             write_file(folder / "incoming", put = another);
             fs::rename(folder / "incoming", game);
         }},
        {"in a data folder put in place of its own",
         [&] {
             // The store's own file lives on under the old folder, while its path now leads to the
             // other game.
             fs::rename(data, folder / "data before");
             fs::create_directory(data);
             write_file(game, put = another);
         }},
    };
    for (const auto& [how, put_in_place] : puttings) {
        SCOPED_TRACE(how);
        fs::remove_all(data);
        fs::remove_all(folder / "data before");
        {
            SqliteStore store(data);
            store.flush(old_game);
            // Empties the list, so that the one notice counted below comes from the file put in
            // place.
            store.take_notices();
            put_in_place();
            store.flush(new_game);
            const std::vector<Notice> notices = store.take_notices();
            ASSERT_EQ(notices.size(), 1U);
            EXPECT_THAT(notices[0].text,
                        HasSubstr("ein anderer Spielstand an die Stelle deines Spielstands"));
            EXPECT_TRUE(read_file(notices[0].copy) == put) << "what was put in place is not kept";
            // The stranger is kept aside and the save still succeeds in the same flush.
            EXPECT_EQ(store.trouble(), "");
        }
        EXPECT_EQ(SqliteStore(data).load(), new_game);
    }
}

TEST_F(StoredGame, ALinkIntoAFolderThatIsNotThereIsToldWithWhatToDoAndSavingResumesOnceItIs) {
    const fs::path drive = folder / "drive not mounted";
    fs::remove(file);
    // The link has a target that cannot be opened or made, as its folder is missing.
    fs::create_symlink(drive / "plenvik.db", file);
    const std::string what_is_so = "plenvik.db verweist in den Ordner " + drive.string() +
                                   ", den es nicht gibt. Lege ihn an, oder entferne den Verweis plenvik.db";
    {
        SqliteStore store(folder);
        EXPECT_THAT(store.take_notices(),
                    ElementsAre(in_folder("Plenvik kann keinen Spielstand speichern, denn " + what_is_so +
                                          ". Der Verweis liegt in diesem Ordner:")));
        store.flush(new_game);
        EXPECT_EQ(store.trouble(), "Der Spielstand wird nicht gespeichert, denn " + what_is_so + ".");
        // Making the folder is all it takes: the next flush writes through the link without a new
        // start.
        fs::create_directory(drive);
        store.flush(new_game);
        EXPECT_EQ(store.trouble(), "");
    }
    EXPECT_EQ(next_start(), new_game);
}

TEST_F(StoredGame, AFolderWhosePathIsTooLongForTheFileIsNamedWithThatCause) {
    while (folder.string().size() < 1'209) {
        // Each round adds a separator and at most 99 letters. The last one adds what is missing:
        // from 1,150 bytes it takes 58 letters and the separator, which makes 1,209. The file's
        // name and its separator add 11, hence the 1,220 in the notice.
        folder /= std::string(std::min<std::size_t>(99, 1'208 - folder.string().size()), 'x');
    }
    ASSERT_EQ(folder.string().size(), 1'209);
    fs::create_directories(folder);
    write_file(folder / "plenvik.db", "kept");
    SqliteStore store(folder);
    EXPECT_THAT(store.take_notices(),
                ElementsAre(in_folder(
                    HasSubstr(", denn der Pfad ist mit 1220 Zeichen zu lang (er belegt 1220 Bytes, erlaubt "
                              "sind höchstens 504). Solange sein Pfad so lang ist, bleibt der "
                              "Spielstand unverändert"))));
    store.flush(new_game);
    EXPECT_EQ(read_file(folder / "plenvik.db"), "kept");
}

TEST_F(StoredGame, AFullDiskKeepsTheLastGoodRecord) {
    // Full within the journal, and full halfway through the database.
    for (const rlim_t room : {0, 16'384}) {
        {
            const FullDisk full(room);
            SqliteStore store(folder);
            store.flush(new_game);
            // The same failure a second time in one run.
            store.flush(new_game);
        }
        EXPECT_EQ(next_start(), old_game);
    }
    // Four flushes failed in two runs, and two lines came: a failure that repeats is reported once
    // in a run.
    EXPECT_EQ(error_lines(), 2);
}

TEST_F(StoredGame, AReadOnlyDiskLoadsAndSavingResumes) {
    std::optional<Permissions> read_only(std::in_place, folder, fs::perms{0444});
    {
        SqliteStore store(folder);
        EXPECT_EQ(store.load(), old_game);
        store.flush(new_game);
        store.flush(new_game);
        read_only.reset();
        // The record was handed over twice before without reaching the disk, so it must still
        // count as unsaved.
        store.flush(new_game);
    }
    EXPECT_EQ(next_start(), new_game);
    EXPECT_EQ(error_lines(), 1);
}

TEST_F(StoredGame, AFirstGameIsSavedOnceItsFolderCanBeMade) {
    folder /= "share/plenvik";
    // On the folder above, since the game's own does not exist yet and setting its permissions
    // would throw.
    std::optional<Permissions> read_only(std::in_place, temp.path(), fs::perms{0444});
    {
        SqliteStore store(folder);
        EXPECT_THAT(store.take_notices(), IsEmpty()) << "There is no game that could be lost.";
        store.flush(new_game);
        read_only.reset();
        store.flush(new_game);
    }
    EXPECT_EQ(next_start(), new_game);
    // Made for the owner alone: no one else may list or read it.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(error_lines(), 1);
}

TEST_F(StoredGame, AKeyFoundTwiceIsTakenAsNeitherValue) {
    // A table made by hand need not keep its keys apart.
    Database other = other_program();
    other.execute("DROP TABLE record");
    // No primary key, so the same key can stand in two rows.
    other.execute("CREATE TABLE record (key, value)");
    other.execute("INSERT INTO record VALUES ('coins', 1), ('vol', 0.1), ('coins', 2)");
    // coins is found as 1 and as 2, and neither is preferred. The other key is not affected.
    EXPECT_EQ(next_start(), (Record{{"vol", 0.1}}));
}

TEST_F(StoredGame, ARecordOfWhichNoRowCouldBeTakenIsKeptAsideAndToldOf) {
    // It would look like no game at all, and the first save would go over it.
    for (const char* rows :
         {"SELECT * FROM found UNION ALL SELECT * FROM found", "SELECT key, x'00' FROM found"}) {
        SCOPED_TRACE(rows);
        SqliteStore(folder).flush(old_game);
        {
            Database other = other_program();
            other.execute("ALTER TABLE record RENAME TO found");
            other.execute("CREATE TABLE record (key, value)");
            other.execute((std::string("INSERT INTO record ") + rows).c_str());
            other.execute("DROP TABLE found");
        }
        const std::string found = read_file(file);
        // The first run ends before it saves, and the next finds the same record; the OK ends its notice.
        for (const bool ok : {false, true}) {
            SqliteStore store(folder);
            EXPECT_EQ(store.load(), Record{});
            const std::vector<Notice> notices = store.take_notices();
            EXPECT_THAT(notices,
                        ElementsAre(AllOf(telling(1), Field(&Notice::text, StartsWith(nothing_read)))));
            if (ok) {
                SqliteStore::confirm(notices.at(0));
            }
        }
        {
            SqliteStore store(folder);
            // The unsaved record still lies in place and is found a fourth time after its copy was
            // confirmed, so there is nothing new to tell.
            EXPECT_THAT(store.take_notices(), IsEmpty());
            store.flush(new_game);
        }
        EXPECT_TRUE(fs::exists(file.string() + ".damaged-1") &&
                    read_file(file.string() + ".damaged-1") == found);
        EXPECT_EQ(next_start(), new_game);
        // Copy and OK both hold their number, so both go before the second query expects number 1
        // again.
        fs::remove(file.string() + ".damaged-1");
        fs::remove(file.string() + ".damaged-1.ok");
    }
}

TEST_F(StoredGame, EachCopyIsToldInTheOrderItCameAtEveryStartUntilItsOk) {
    // Left by earlier runs, whose notices may have been lost, and one found damaged now, numbered past them.
    write_file(copy(2), "kept by an earlier run");
    write_file(copy(10), "kept by an earlier run");
    write_file(file, "This is no database.");
    std::vector<Notice> told = SqliteStore(folder).take_notices();
    EXPECT_THAT(told, ElementsAre(telling(2), telling(10), telling(11)));
    EXPECT_EQ(read_file(copy(11)), "This is no database.");

    // Each comes back until the player has confirmed it, and only until then.
    for (const std::size_t next : {1, 0, 0}) {
        SqliteStore store(folder);
        EXPECT_EQ(copies_told(store.take_notices()), copies_told(told)) << told.size();
        EXPECT_EQ(store.take_notices(), std::vector<Notice>{}) << "once a run";
        EXPECT_TRUE(SqliteStore::confirm(told.at(next)));
        // Kept in step with the OKs, so that it holds what the next start has to tell.
        told.erase(told.begin() + static_cast<std::ptrdiff_t>(next));
    }
    EXPECT_THAT(SqliteStore(folder).take_notices(), IsEmpty());

    // A new copy never takes the name of one whose OK lies there, however the copy went, and always takes
    // one that is told.
    fs::remove(copy(11));
    damage_and_start();
    EXPECT_THAT(SqliteStore(folder).take_notices(), ElementsAre(telling(12)));
    // With a number this high in use the next copy is not numbered past it but gets 1, which is
    // free. Copy 12 has no OK yet and is told as well.
    write_file(copy(999'999'999).string() + ".ok", "");
    damage_and_start();
    EXPECT_THAT(SqliteStore(folder).take_notices(), ElementsAre(telling(1), telling(12)));
}

TEST_F(StoredGame, AnOkLostCanOnlyBringItsNoticeBackAndOneThatCannotBeKeptSaysSo) {
    struct Befalling {
        std::string name;
        std::function<void()> begin;
        std::function<void()> end;
        std::string why_the_ok_is_lost;  ///< Empty where the OK is kept after all.
        bool comes_back;
    };
    // Declared outside the list, because begin and end are separate functions that share the
    // hindrance.
    std::optional<Permissions> read_only;
    std::optional<FullDisk> full;
    std::vector<Befalling> befallings{
        // An empty file needs no room beyond its name, so that even a limit of 0 bytes keeps it.
        {"no byte may be written", [&] { full.emplace(0); }, [&] { full.reset(); }, "", false},
        {"the folder is read-only", [&] { read_only.emplace(folder, fs::perms{0444}); },
         [&] { read_only.reset(); }, "der Ordner ist schreibgeschützt", true},
        {"the OK is removed after it was given", [] {}, [&] { fs::remove(copy(1).string() + ".ok"); }, "",
         true},
    };
    // Only an empty regular file is an OK: what else has its name is none, and keeps one from being given.
    const fs::path ok = copy(1).string() + ".ok";
    const std::string not_an_ok = "plenvik.db.damaged-1.ok liegt schon da und ist keine leere Datei";
    // Removes whatever took the OK's name once the run is over.
    const auto remove_ok = [&] { fs::remove(ok); };
    befallings.insert(
        befallings.end(),
        {
            {"a folder has the OK's name", [&] { fs::create_directory(ok); }, remove_ok, not_an_ok, true},
            {"a link to nowhere has it", [&] { fs::create_symlink(folder / "nothing", ok); }, remove_ok,
             not_an_ok, true},
            {"a named pipe has it", [&] { mkfifo(ok.c_str(), 0600); }, remove_ok, not_an_ok, true},
            {"a file that is not empty has it", [&] { write_file(ok, "ok"); }, remove_ok, not_an_ok, true},
        });
    for (const Befalling& befalling : befallings) {
        SCOPED_TRACE(befalling.name);
        damage_and_start();
        // Begins after the copy was made, so that it hinders the OK and not the copy.
        befalling.begin();
        {
            SqliteStore store(folder);
            const std::vector<Notice> notices = store.take_notices();
            ASSERT_THAT(notices, ElementsAre(telling(1)));
            const std::string again = "Dein OK lässt sich nicht speichern, denn " +
                                      befalling.why_the_ok_is_lost +
                                      ". Deshalb kommt dieser Hinweis beim nächsten Start wieder.";
            // The sentence must be there exactly when a reason is expected, so both sides are
            // compared as truth values.
            EXPECT_EQ(notices.front().text.find(again) != std::string::npos,
                      !befalling.why_the_ok_is_lost.empty())
                << notices.front().text;
            // confirm tells by its result whether the OK was kept, in agreement with what the
            // notice said.
            EXPECT_EQ(SqliteStore::confirm(notices.front()), befalling.why_the_ok_is_lost.empty());
        }
        befalling.end();
        SqliteStore store(folder);
        if (befalling.comes_back) {
            EXPECT_THAT(store.take_notices(), ElementsAre(telling(1)));
        } else {
            EXPECT_THAT(store.take_notices(), IsEmpty());
        }
        // Takes away the copy and its OK in whatever form it has, so that the next case starts
        // with number 1.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("plenvik.db.damaged-")) {
                fs::remove(entry.path());
            }
        }
    }
}

TEST_F(StoredGame, TheSentenceThatNamesACopySaysWhatItIsAlsoAfterTheWordOnALostOk) {
    // A pronoun there would point at the folder, of which the sentence before it speaks.
    std::vector<Notice> notices;
    {
        SqliteStore store(folder);
        store.keep_aside(Store::Taken::in_part);  // read in part, told now
        notices = store.take_notices();
    }
    write_file(file, "This is no database.");  // damaged, told now
    // The copy from the first run has no OK, so this start tells two: that one and the new one.
    std::ranges::move(SqliteStore(folder).take_notices(), std::back_inserter(notices));
    {
        // Read-only, so that no OK can be kept and the notices carry the sentence about that.
        const Permissions read_only(folder, fs::perms{0644});
        std::ranges::move(SqliteStore(folder).take_notices(), std::back_inserter(notices));  // told earlier
    }
    // One from the first run, two from the second and the same two from the third. The last two,
    // from index 3 on, are those with the sentence on the lost OK.
    ASSERT_EQ(notices.size(), 5U);
    for (const Notice& notice : std::vector(notices.begin() + 3, notices.end())) {
        const std::size_t lost = notice.text.find("der Ordner ist schreibgeschützt. ");
        ASSERT_NE(lost, std::string::npos) << notice.text;
        // The class without a full stop keeps the match within the one sentence that follows,
        // which has to name the game itself.
        EXPECT_THAT(notice.text.substr(lost), testing::ContainsRegex("Start wieder\\. [^.]*Spielstand"))
            << notice.text;
    }
}

TEST_F(StoredGame, TheOksOfBothEarlierVersionsAreTakenOverOnce) {
    struct Earlier {
        std::string version;
        std::function<void(Database&)> make;
        // The numbers of the copies that must be told after the take-over, out of 1 and 10.
        std::vector<int> told;
    };
    const std::vector<Earlier> versions{
        {"kept the notices not yet confirmed, naming their copies",
         [&](Database& earlier) {
             earlier.execute(
                 "CREATE TABLE notice (text TEXT NOT NULL, place TEXT NOT NULL, UNIQUE (text, place))");
             // Lists copy 10 as unconfirmed. Copy 1 is not listed, so it counts as confirmed.
             earlier.execute(
                 "INSERT INTO notice VALUES (?1, ?2)",
                 std::string_view("Die Datei des Spielstands war beschädigt; ein neues Spiel beginnt. "
                                  "Sie bleibt als plenvik.db.damaged-10 erhalten, im Ordner:"),
                 folder.string());
         },
         {10}},
        {"kept the OKs with each copy's size and time",
         [&](Database& earlier) {
             earlier.execute(
                 "CREATE TABLE confirmed (name TEXT PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT "
                 "NULL) WITHOUT ROWID");
             struct stat status {};
             // The real size and time of copy 1, so that its old OK fits the file that lies there.
             stat(copy(1).c_str(), &status);
             earlier.execute(
                 "INSERT INTO confirmed VALUES ('plenvik.db.damaged-1', ?1, ?2)",
                 static_cast<std::int64_t>(status.st_size),
                 static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec);
             // Size and time do not fit copy 10, so this OK was given to another file and the copy
             // is told again.
             earlier.execute("INSERT INTO confirmed VALUES ('plenvik.db.damaged-10', 1, 1)");
         },
         {10}},
        {"was emptied, as a first write that fails leaves it", [](Database&) {}, {1, 10}},
    };
    for (const Earlier& earlier : versions) {
        SCOPED_TRACE(earlier.version);
        write_file(copy(1), "kept by an earlier run");
        write_file(copy(10), "kept by an earlier run, too");
        {
            Database record(folder / "hinweise.db", std::chrono::seconds(0));
            earlier.make(record);
        }
        std::vector<fs::path> expected;
        for (const int number : earlier.told) {
            expected.push_back(copy(number));
        }
        // The second start must tell the same although the old record was taken over at the first.
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(copies_told(SqliteStore(folder).take_notices()), expected) << start;
        }
        // The game stays, while the copies, the OKs and what is left of the old record go before
        // the next version.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "plenvik.db") {
                fs::remove(entry.path());
            }
        }
    }
}

TEST_F(StoredGame, ADamagedFileOfOksOfAnEarlierVersionIsKeptAsideAndItsCopiesAreToldAgain) {
    write_file(copy(1), "kept by an earlier run");
    // Begins like an SQLite header, but the zero byte that should end those words is missing and
    // the rest is filler, so it is no readable database.
    const std::string damaged = "SQLite format 3" + std::string(4096, '\x5a');
    write_file(folder / "hinweise.db", damaged);
    // With the OKs unreadable, the copy counts as unconfirmed at both starts, and the second must
    // not set anything aside again.
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(copies_told(SqliteStore(folder).take_notices()), std::vector{copy(1)}) << start;
    }
    EXPECT_FALSE(fs::exists(folder / "hinweise.db"));
    EXPECT_TRUE(read_file(folder / "hinweise.db.damaged-1") == damaged) << "it is not kept as it was";
}

TEST_F(StoredGame, AGameNotReadWholeIsCopiedBeforeItsNoticeNamesItAndFoundAgainNeedsOneOk) {
    const std::string found = read_file(file);
    {
        SqliteStore store(folder);
        store.keep_aside(Store::Taken::in_part);
        const std::vector<Notice> notices = store.take_notices();
        ASSERT_THAT(notices, ElementsAre(telling(1)));
        EXPECT_EQ(read_file(copy(1)), found) << "the copy that the notice names lies there";
        // Making the copy leaves the game itself in place and unchanged.
        EXPECT_EQ(read_file(file), found);
        // Ended before its OK and before the first save.
    }
    {
        // The same game, kept as the same copy, whose values are reset again: the notice says so, as the
        // first did, and not that a game was kept earlier.
        SqliteStore store(folder);
        // The copy from the run before has the same bytes, so it is used again and the number
        // stays 1.
        store.keep_aside(Store::Taken::in_part);
        const std::vector<Notice> notices = store.take_notices();
        ASSERT_THAT(notices, ElementsAre(AllOf(telling(1), Field(&Notice::text, StartsWith(read_in_part)))));
        SqliteStore::confirm(notices.front());
        store.flush(new_game);
    }
    EXPECT_EQ(read_file(copy(1)), found);
    // One copy and one OK after two runs: the game was not copied a second time.
    EXPECT_THAT(names_in_folder(),
                ElementsAre("plenvik.db", "plenvik.db.damaged-1", "plenvik.db.damaged-1.ok"));
    EXPECT_THAT(SqliteStore(folder).take_notices(), IsEmpty());
}

TEST_F(StoredGame, AGameNotReadWholeIsCopiedAlsoWhereALinkToItLiesUnderACopysName) {
    // Both links show the game's own bytes under a copy's name, so comparing contents would take
    // them for a finished copy.
    const std::vector<std::pair<const char*, void (*)(const fs::path&, const fs::path&)>> links{
        {"a second hard link", [](const fs::path& to, const fs::path& at) { fs::create_hard_link(to, at); }},
        {"a symbolic link", [](const fs::path& to, const fs::path& at) { fs::create_symlink(to, at); }},
    };
    for (const auto& [kind, make_link] : links) {
        SqliteStore(folder).flush(old_game);
        const std::string found = read_file(file);
        make_link(file, copy(1));
        {
            SqliteStore store(folder);
            store.keep_aside(Store::Taken::in_part);
            const std::vector<Notice> notices = store.take_notices();
            // Saves before the copy is read: had the link been accepted as the copy, the notice's
            // file would now hold new_game.
            store.flush(new_game);
            ASSERT_EQ(notices.size(), 1U) << kind;
            EXPECT_TRUE(read_file(notices.front().copy) == found)
                << kind << ": the copy that the notice names holds the game as it was found";
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path() != file) {
                fs::remove(entry.path());
            }
        }
    }
}

TEST_F(StoredGame, AGameNotReadWholeThatCannotBeCopiedStaysUntouchedAndNothingIsSaved) {
    const std::string found = read_file(file);
    // The files can be read but the folder takes no new name, so the copy fails and not the
    // reading.
    std::optional<Permissions> read_only(std::in_place, folder, fs::perms{0644});
    {
        SqliteStore store(folder);
        store.keep_aside(Store::Taken::in_part);
        EXPECT_THAT(
            store.take_notices(),
            ElementsAre(in_folder("Der Spielstand ließ sich nicht ganz lesen. Bevor Plenvik ihn "
                                  "ersetzt, legt es eine unveränderte Kopie davon an, doch das gelingt "
                                  "nicht, denn der Ordner ist schreibgeschützt. Plenvik versucht es bei "
                                  "jedem Speichern wieder. Bis eine Kopie gelingt, bleibt der "
                                  "Spielstand unverändert, und es wird nichts gespeichert. Er liegt in "
                                  "diesem Ordner:")));
        // Without a copy the save must not go ahead, as it would destroy the values that could not
        // be read.
        store.flush(new_game);
        EXPECT_EQ(read_file(file), found);
        EXPECT_EQ(
            store.trouble(),
            "Der Spielstand wird nicht gespeichert, denn der Ordner des Spielstands ist schreibgeschützt.");

        // Once the folder takes a copy, the player learns where it lies, and saving resumes.
        read_only.reset();
        store.flush(new_game);
        // The first notice told of the failure, and this second one, in the same run, names the
        // copy.
        EXPECT_THAT(store.take_notices(), ElementsAre(telling(1)));
        EXPECT_EQ(store.trouble(), "");
    }
    EXPECT_EQ(read_file(copy(1)), found);
    EXPECT_EQ(next_start(), new_game);
}

TEST_F(StoredGame, WhileSavingFailsItsCauseIsToldUntilSavingWorksAgain) {
    struct Hindrance {
        std::string cause;
        std::function<void()> begin;
        std::function<void()> end;
    };
    std::optional<Permissions> read_only;
    // Holds the other program's connection from begin to end, since its lock lasts as long as it
    // does.
    std::optional<Database> locker;
    const std::vector<Hindrance> hindrances{
        {"der Ordner des Spielstands ist schreibgeschützt",
         [&] { read_only.emplace(folder, fs::perms{0444}); }, [&] { read_only.reset(); }},
        {"eine Regel in der Datei verhindert das Speichern",
         [&] {
             other_program().execute(
                 "CREATE TRIGGER no_saving BEFORE INSERT ON record BEGIN SELECT RAISE(ABORT, 'no'); END");
         },
         [&] { other_program().execute("DROP TRIGGER no_saving"); }},
        {"eine Regel in der Datei verhindert das Speichern",
         [&] {
             Database other = other_program();
             other.execute("DROP TABLE record");
             // The check takes numbers only. coins would pass, but rl_name is text and makes the
             // save fail.
             other.execute("CREATE TABLE record (key PRIMARY KEY, value CHECK (typeof(value) = 'real'))");
         },
         [&] { other_program().execute("DROP TABLE record"); }},
        {"ein anderes Programm sperrt die Datei",
         [&] { locker.emplace(other_program()).execute("BEGIN EXCLUSIVE"); }, [&] { locker.reset(); }},
    };
    for (const Hindrance& hindrance : hindrances) {
        SCOPED_TRACE(hindrance.cause);
        {
            SqliteStore store(folder);
            // Begins after the store has opened and loaded, so that saving is hindered and not the
            // start.
            hindrance.begin();
            store.flush(new_game);
            // A second failure must leave the cause as it is.
            store.flush(new_game);
            EXPECT_EQ(store.trouble(),
                      "Der Spielstand wird nicht gespeichert, denn " + hindrance.cause + ".");
            hindrance.end();
            store.flush(new_game);
            EXPECT_EQ(store.trouble(), "");
        }
        EXPECT_EQ(next_start(), new_game);
        // Puts the old game back, so that new_game is a change in the next case too.
        SqliteStore(folder).flush(old_game);
    }
}

/// A real full disk, where a write fails with ENOSPC: a file size limit would give EFBIG instead.
TEST_F(StoredGame, AFullDiskIsNamedAsSuchAlsoWhenTheCopyAsideFails) {
    // Both paths move to the small disk, since file does not follow folder.
    folder = temp.path() / "disk";
    file = folder / "plenvik.db";
    std::optional<SmallDisk> disk;
    // Where no such disk can be made, the test is skipped and does not fail.
    if (const std::string why = make_small_disk(disk, folder); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The fixture saved its game before the small disk was there, so the disk needs one of its
    // own.
    SqliteStore(folder).flush(old_game);
    const std::string found = read_file(file);
    const std::string full = "Der Spielstand wird nicht gespeichert, denn der Datenträger ist voll.";
    {
        SqliteStore store(folder);
        // Room for a part of the copy but not for all of it, then none at all. Each flush tries again.
        for (const off_t room : {4096, 0}) {
            disk->fill(room);
            store.keep_aside(Store::Taken::in_part);
            store.flush(new_game);
            EXPECT_EQ(store.trouble(), full) << room;
            disk->make_room();
        }
        EXPECT_THAT(
            store.take_notices(),
            ElementsAre(Field(&Notice::text, HasSubstr("gelingt nicht, denn der Datenträger ist voll."))));
        // The system's own words for ENOSPC have to come through. SQLite may report a failed write
        // as a plain input or output error, which would hide the cause.
        EXPECT_THAT(errors.str(), HasSubstr("No space left on device"));
        EXPECT_THAT(errors.str(), testing::Not(HasSubstr("Input/output error")));
        store.flush(new_game);
        EXPECT_EQ(store.trouble(), "");

        // And when the record itself finds no room.
        disk->fill();
        store.flush(old_game);
        EXPECT_EQ(store.trouble(), full);
        disk->make_room();
    }
    EXPECT_EQ(read_file(file.string() + ".damaged-1"), found);
    // The last save, of old_game, found no room, so the one before it must still be there whole.
    EXPECT_EQ(next_start(), new_game);
}

TEST_F(StoredGame, AStartWaitsTwoSecondsForALockThatPasses) {
    using namespace std::chrono_literals;
    const auto start_while_locked_for = [&](std::chrono::milliseconds hold) {
        // Set once the lock is held. Without it the store might open before the other thread has
        // locked anything.
        std::promise<void> locked;
        // Joined on leaving the lambda, after the store is closed, so the lock is gone before the
        // second call starts.
        const std::jthread other([&] {
            Database locker = other_program();
            locker.execute("BEGIN EXCLUSIVE");
            locked.set_value();
            std::this_thread::sleep_for(hold);
        });
        locked.get_future().wait();
        SqliteStore store(folder);
        return std::pair(store.load(), store.take_notices());
    };
    // Half a second is within the two that a start waits, so the game loads without a notice.
    // Three seconds are beyond it, and the run starts with an empty record.
    EXPECT_EQ(start_while_locked_for(500ms), std::pair(old_game, std::vector<Notice>{}));
    const auto [game, notices] = start_while_locked_for(3s);
    EXPECT_EQ(game, Record{});
    EXPECT_THAT(notices, ElementsAre(Field(&Notice::text, HasSubstr("ein anderes Programm sperrt ihn"))));
}

TEST_F(StoredGame, ASecondCopyIsRefused) {
    // Needs a name to stay open while the second store tries.
    const SqliteStore first(folder);
    EXPECT_THROW(next_start(), StoreInUse);
}

TEST_F(StoredGame, AGameWithAnotherDatabasesJournalIsKeptAsTheBytesFoundAndToldSo) {
    for (const std::string_view suffix : journal::holding_rows) {
        SCOPED_TRACE(suffix);
        // Takes other.db away too, in which the helper could not create its table a second time.
        fs::remove_all(folder);
        SqliteStore(folder).flush(old_game);
        // Read before the start, which could write the foreign journal's pages into the game if it
        // let SQLite open the two together.
        const std::string game = read_file(file);
        const std::string journal = put_another_programs_journal_beside(suffix);
        // Drops what earlier rounds wrote, so that the check sees this start alone.
        errors.str("");
        SqliteStore store(folder);
        // Standard error tells what the notice tells: the game was whole.
        EXPECT_THAT(errors.str(),
                    AllOf(HasSubstr("Neben dem Spielstand lag eine Datei, die nicht zu ihm gehörte"),
                          Not(HasSubstr("beschädigt"))));
        EXPECT_EQ(store.load(), Record{});
        // The notice names every file kept, the journal too.
        EXPECT_THAT(
            store.take_notices(),
            ElementsAre(AllOf(
                telling(1),
                Field(&Notice::text, HasSubstr("Neben dem Spielstand lag eine Datei, die nicht zu ihm "
                                               "gehörte, deshalb beginnst du mit einem neuen. Der alte "
                                               "Spielstand liegt unverändert als plenvik.db.damaged-1 mit")),
                Field(&Notice::text, HasSubstr(" als plenvik.db.damaged-1 mit plenvik.db.damaged-1" +
                                               std::string(suffix) + " in diesem Ordner:")))));
        EXPECT_TRUE(read_file(copy(1)) == game) << "the game is not kept as it was found";
        EXPECT_TRUE(read_file(copy(1).string() + std::string(suffix)) == journal)
            << "its journal is not kept as it was found";
    }
}

TEST_F(StoredGame, AGameBehindALinkIsKeptAsideAndToldWhereTheLinkLeads) {
    const fs::path elsewhere = temp.path() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::rename(file, elsewhere / "real.db");
    fs::create_symlink(elsewhere / "real.db", file);
    write_file(elsewhere / "real.db", "This is no database.");
    // The copy goes beside the real file, under that file's name and not under the link's.
    const fs::path kept = elsewhere / "real.db.damaged-1";
    // The first start finds the damage and the second tells of the same copy again, as it got no
    // OK. The save in between must not change the place named.
    for (int start = 0; start < 2; ++start) {
        SqliteStore store(folder);
        EXPECT_THAT(
            store.take_notices(),
            ElementsAre(AllOf(Field(&Notice::copy, kept), Field(&Notice::place, elsewhere.string()),
                              Field(&Notice::text, HasSubstr(" als real.db.damaged-1 in diesem Ordner:")))))
            << start;
        store.flush(new_game);
    }
    EXPECT_EQ(read_file(kept), "This is no database.");
    // The save must go through the link and not put a file in its place.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(next_start(), new_game);
}

TEST_F(StoredGame, ANoticeNamesOnlyWhatIsThereWhenItIsTaken) {
    write_file(copy(1), "kept by an earlier run");
    write_file(copy(2), "kept by an earlier run, too");
    // Neither a folder nor a link to nowhere is a copy to tell of, but both hold their numbers, so
    // the next copy is number 5.
    fs::create_directory(copy(3));
    fs::create_symlink(folder / "nothing", copy(4));
    SqliteStore store(folder);
    EXPECT_THAT(store.next_notice(), testing::Optional(telling(1)));
    // The second notice was due but its copy is gone by now, so a list made at the start would
    // name a file that is not there.
    fs::remove(copy(2));  // while the first notice shows
    EXPECT_EQ(store.next_notice(), std::nullopt);

    // A copy made during play is told in that run.
    {
        Database other = other_program();
        other.execute("DROP TABLE record");
        // A view cannot take rows, so the next save has to set this file aside and begin a new
        // one.
        other.execute("CREATE VIEW record AS SELECT 1 AS key, 2 AS value");
    }
    store.flush(new_game);
    EXPECT_THAT(store.next_notice(),
                testing::Optional(AllOf(telling(5), Field(&Notice::text, HasSubstr("während des Spiels")))));
    EXPECT_EQ(store.trouble(), "");

    // And so is a game that another program's journal came beside, which no save takes in.
    const std::string saved = read_file(file);
    // Put beside the game while the store is running. If the save opened the two together, it
    // could mix foreign pages into the game.
    const std::string journal = put_another_programs_journal_beside();
    store.flush(old_game);
    EXPECT_THAT(store.next_notice(), testing::Optional(telling(6)));
    EXPECT_TRUE(read_file(copy(6)) == saved) << "the game is not kept as it was";
    EXPECT_TRUE(read_file(copy(6).string() + "-wal") == journal) << "the journal is not kept as it was";
    EXPECT_EQ(store.trouble(), "");
}

TEST_F(StoredGame, ASaveAfterACopyThatFailedFindsItsFileAnew) {
    SqliteStore store(folder);
    {
        const FullDisk full(0);
        store.keep_aside(Store::Taken::in_part);
        store.flush(new_game);
        EXPECT_EQ(store.trouble(), "Der Spielstand wird nicht gespeichert, denn der Datenträger ist voll.");
    }
    // The copy is still owed from the failed flush, but its source is gone. The store has to look
    // again and not insist on the file it found before.
    fs::remove(file);  // Nothing is left to copy.
    store.flush(new_game);
    EXPECT_EQ(store.trouble(), "");
    // A second save shows that the store also knows the file that it has just made.
    store.flush(old_game);
    EXPECT_EQ(store.trouble(), "");
}

TEST_F(StoredGame, AFolderWhosePathIsTooLongIsToldAtTheFirstStartThere) {
    // A letter with an accent is one character, though it takes two bytes.
    for (const auto& [letter, bytes_a_letter] : {std::pair<const char*, std::size_t>{"y", 1}, {"ü", 2}}) {
        std::string name;
        for (int count = 0; count < 120; ++count) {
            name += letter;
        }
        // The three names, their separators and the file's name take 250 + 120 + 120 + 4 + 10 =
        // 504 bytes. With the temporary folder's path in front, even the plain letters go beyond
        // the limit.
        folder = temp.path() / std::string(250, 'x') / name / name;
        fs::create_directories(folder);
        const std::size_t bytes = (folder / "plenvik.db").string().size();
        // The two names have 240 letters. With two bytes a letter, the characters are 240 fewer
        // than the bytes; with one, the numbers are the same.
        const std::size_t characters = bytes - 240 * (bytes_a_letter - 1);
        SqliteStore store(folder);
        EXPECT_THAT(store.take_notices(),
                    ElementsAre(in_folder("Plenvik kann keinen Spielstand speichern, denn der Pfad ist mit " +
                                          std::to_string(characters) + " Zeichen zu lang (er belegt " +
                                          std::to_string(bytes) +
                                          " Bytes, erlaubt sind höchstens 504). Der Spielstand gehört in "
                                          "diesen Ordner:")))
            << letter;
    }
}

TEST_F(StoredGame, ARecordThatIsNoTableIsKeptAsideAtTheStartAsADamagedGame) {
    {
        Database other = other_program();
        other.execute("ALTER TABLE record RENAME TO found");
        // The rows can still be read through the view, but nothing can be saved into it. So it
        // counts as damaged at the start and does not wait for the first save to fail.
        other.execute("CREATE VIEW record AS SELECT key, value FROM found");
    }
    const std::string found = read_file(file);
    {
        SqliteStore store(folder);
        EXPECT_EQ(store.load(), Record{});
        EXPECT_THAT(
            store.take_notices(),
            ElementsAre(AllOf(telling(1), Field(&Notice::text, StartsWith("Der Spielstand war beschädigt, "
                                                                          "deshalb beginnst du mit einem "
                                                                          "neuen.")))));
        store.flush(new_game);
        EXPECT_EQ(store.trouble(), "");
        EXPECT_THAT(store.take_notices(), IsEmpty()) << "nothing more befell the game in play";
    }
    EXPECT_EQ(read_file(copy(1)), found);
    EXPECT_EQ(next_start(), new_game);
}

TEST_F(StoredGame, ASaveRefusedNamesTheFolderFileOrJournalThatIsWriteProtected) {
    const fs::path log = file.string() + "-wal";
    write_file(log, "");
    // The same error in all cases: it does not say which of the three was refused, so the cause
    // has to be found from the files.
    const std::system_error refused(EACCES, std::generic_category());
    const auto why_as_another_user = [&] {
        const uid_t user = geteuid();
        constexpr uid_t nobody = 65534;
        // Root may write anything, so as root none of the three would look protected.
        EXPECT_TRUE(user != 0 || seteuid(nobody) == 0);
        std::string why = why_not_saved(refused, file, "der Ordner des Spielstands");
        EXPECT_EQ(seteuid(user), 0);
        return why;
    };
    for (const auto& [protect, cause] : {std::pair{log, "plenvik.db-wal ist schreibgeschützt"},
                                         {file, "plenvik.db ist schreibgeschützt"},
                                         {folder, "der Ordner des Spielstands ist schreibgeschützt"}}) {
        // Opens all three to everyone, so that the one protected next is the only possible cause.
        for (const fs::path& part : {folder, file, log}) {
            fs::permissions(part, fs::perms::all);
        }
        fs::permissions(protect, fs::perms{0555});
        EXPECT_EQ(why_as_another_user(), cause);
    }
    // Gives the owner back the right to write here, without which the folder could not be emptied
    // at the end.
    fs::permissions(folder, fs::perms::owner_all);
    // A game that is not there yet is no file that is write-protected.
    EXPECT_EQ(why_not_saved(refused, folder / "not-yet.db", "der Ordner des Spielstands"),
              "der Ordner des Spielstands ist schreibgeschützt");
}

TEST_F(StoredGame, AGameWithAnEditCutOffIsReadWithoutRoomOnTheDisk) {
    {
        // The files as a kill during a save leaves them: a part of the edit lies in the game, and what it
        // replaced in the journal.
        Database killed = other_program();
        // With room for about one page, SQLite has to write changed pages into the file before the
        // commit, and their former content into the journal.
        killed.execute("PRAGMA cache_size = 1");
        killed.execute("BEGIN");
        killed.execute("UPDATE record SET value = 1");
        killed.execute("INSERT INTO record (key, value) SELECT key || 'x', zeroblob(4000) FROM record");
        // Copied while the edit is still open. At the end of the block the edit is rolled back and
        // the journal removed, and the copies then bring the cut-off state back.
        fs::copy_file(folder / "plenvik.db", temp.path() / "game");
        fs::copy_file(folder / "plenvik.db-journal", temp.path() / "journal");
    }
    fs::copy_file(temp.path() / "game", folder / "plenvik.db", fs::copy_options::overwrite_existing);
    fs::copy_file(temp.path() / "journal", folder / "plenvik.db-journal");
    {
        // The look needs no room; taking the edit back into the game does.
        const FullDisk full(0);
        SqliteStore store(folder);
        EXPECT_THAT(store.take_notices(),
                    ElementsAre(in_folder(HasSubstr("nicht laden, denn zum Zurücknehmen eines abgebrochenen "
                                                    "Speicherns fehlt der Platz auf dem Datenträger."))));
    }
    // With room again, the start takes the edit back from the journal and finds the game as it was
    // before.
    EXPECT_EQ(next_start(), old_game);
}

/// Sets or clears the immutable flag of a folder; false where that cannot be done.
bool make_immutable(const fs::path& folder, bool immutable) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    // Each step runs only if the one before it succeeded. The comma changes the one flag and then
    // writes all of them back, so that the folder's other flags stay as they are.
    const bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                       ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    // After a failed open this gets -1 and merely returns an error.
    close(descriptor);
    return done;
}

TEST_F(StoredGame, AFolderMadeImmutableIsToldAsWriteProtected) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may make a folder immutable";
    }
    // Opened before the flag is set, so that the flush is what meets it.
    SqliteStore store(folder);
    if (!make_immutable(folder, true)) {
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    store.flush(new_game);
    const std::string trouble = store.trouble();
    // Cleared before anything is checked: nothing can be removed from an immutable folder, so the
    // test's folder could not be deleted.
    make_immutable(folder, false);
    EXPECT_EQ(trouble,
              "Der Spielstand wird nicht gespeichert, denn der Ordner des Spielstands ist schreibgeschützt.");
    store.flush(new_game);
    EXPECT_EQ(store.trouble(), "");
}

TEST(DataFolder, IsUnderAnAbsoluteDataHomeOrElseUnderHome) {
    setenv("HOME", "/home/anna", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(data_folder(), "/data/plenvik");
    // A data home that is not an absolute path is passed over, and the default below HOME is used.
    for (const char* unusable : {"", "relative"}) {
        setenv("XDG_DATA_HOME", unusable, 1);
        EXPECT_EQ(data_folder(), "/home/anna/.local/share/plenvik");
    }
}

}  // namespace
}  // namespace plenvik
