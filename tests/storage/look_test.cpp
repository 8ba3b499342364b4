// A look reads what SQLite reads, in SQLite's page cache, and leaves every file as it found it.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include "database/database.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Leaves the folder's database as `edit` leaves it when its process is killed before it ends.
void killed_during(const fs::path& database, const std::function<void(Database&)>& edit) {
    ChildProcess writer([&] {
        Database writing(database, 1s);
        edit(writing);
        _exit(0);  // As a kill would: no rollback, no checkpoint.
    });
    writer.wait();
}

/// As killed_during, with the edit written to the log, none of which goes into the file.
void killed_while_logging(const fs::path& database, const std::function<void(Database&)>& edit) {
    killed_during(database, [&edit](Database& writing) {
        writing.execute("PRAGMA journal_mode = WAL");
        writing.execute("PRAGMA wal_autocheckpoint = 0");
        edit(writing);
    });
}

void fill(Database& database, int rows, int size) {
    database.execute("CREATE TABLE IF NOT EXISTS t (x)");
    database.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
        "INSERT INTO t SELECT printf('%d:', i) || hex(randomblob(?2)) FROM n",
        std::int64_t{rows}, std::int64_t{size});
}

std::string rows_in(const fs::path& database, Database::Opening opening) {
    try {
        Database reading(database, 0s, opening);
        Statement rows = reading.query("SELECT count(*), group_concat(x, ',') FROM t");
        return rows.step() ? rows.text(0) + ": " + rows.text(1) : "none";
    } catch (const DatabaseError& error) {
        return std::string("refused: ") + error.what();
    }
}

/// What SQLite itself reads, opened to write on a copy: with the journals, or with the file alone.
std::string as_sqlite_reads(const fs::path& database, const fs::path& elsewhere, bool with_journals) {
    const fs::path copy = elsewhere / "copy.db";
    fs::copy_file(database, copy);
    for (const char* journal : {"-journal", "-wal"}) {
        if (with_journals && fs::exists(database.string() + journal)) {
            fs::copy_file(database.string() + journal, copy.string() + journal);
        }
    }
    return rows_in(copy, Database::Opening::to_write);
}

/// The permissions of every file in the folder, which the system's own layer sets on an empty journal that it
/// opens.
std::map<std::string, fs::perms> modes_in(const fs::path& folder) {
    std::map<std::string, fs::perms> modes;
    for (const auto& file : fs::directory_iterator(folder)) {
        modes[file.path().filename()] = file.symlink_status().permissions();
    }
    return modes;
}

TEST(Look, ReadsWhatSqliteReadsAndChangesNoByteNorName) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> leave;
    };
    const std::vector<Case> cases{
        {"an edit cut off in rollback mode, part of it in the file",
         [](const fs::path& database) {
             killed_during(database, [](Database& writing) {
                 writing.execute("PRAGMA cache_size = 1");  // So the edit spills into the file.
                 writing.execute("BEGIN");
                 writing.execute("UPDATE t SET x = x || 'edited'");
                 fill(writing, 50, 600);
             });
         }},
        {"a log that the file does not hold yet, with its index",
         [](const fs::path& database) {
             killed_while_logging(database, [](Database& writing) {
                 writing.execute("DELETE FROM t WHERE rowid % 3 = 0");
                 fill(writing, 50, 600);
                 writing.execute("BEGIN");
                 writing.execute("DELETE FROM t");  // Not committed: not read.
             });
         }},
        {"a log without its index",
         [](const fs::path& database) {
             killed_while_logging(database, [](Database& writing) {
                 writing.execute("UPDATE t SET x = 'log ' || x WHERE rowid < 20");
             });
             fs::remove(database.string() + "-shm");
         }},
        {"an empty log that its owner may only read",
         [](const fs::path& database) {
             Database(database, 0s).execute("PRAGMA journal_mode = WAL");
             write_file(database.string() + "-wal", "");
             fs::permissions(database.string() + "-wal", fs::perms{0444});
         }},
        {"an empty rollback journal beside an empty file",
         [](const fs::path& database) {
             fs::resize_file(database, 0);
             write_file(database.string() + "-journal", "");
         }},
    };
    // Pages smaller than what the look keeps of a file it writes, and as large.
    for (const std::int64_t page_size : {512, 4096}) {
        for (const Case& each : cases) {
            for (const auto opening : {Database::Opening::to_look, Database::Opening::alone}) {
                const bool alone = opening == Database::Opening::alone;
                SCOPED_TRACE(std::string(each.what) + (alone ? ", read alone" : "") + ", pages of " +
                             std::to_string(page_size) + " bytes");
                const TempFolder folder;
                const TempFolder elsewhere;
                const fs::path database = folder.path() / "game.db";
                {
                    Database making(database, 0s);
                    making.execute(("PRAGMA page_size = " + std::to_string(page_size)).c_str());
                    fill(making, 100, 600);
                }
                each.leave(database);
                const auto before = files_in(folder.path());
                const auto modes_before = modes_in(folder.path());
                const std::string looked = rows_in(database, opening);
                EXPECT_EQ(files_in(folder.path()), before);
                EXPECT_EQ(modes_in(folder.path()), modes_before);
                EXPECT_EQ(looked, as_sqlite_reads(database, elsewhere.path(), !alone));
            }
        }
    }
}

/// The peak of this process's memory, in bytes.
long peak_memory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

TEST(Look, KeepsToSqlitesPageCacheHoweverLargeTheFileAndItsLog) {
    const TempFolder folder;
    const fs::path database = folder.path() / "board.db";
    {
        Database making(database, 0s);
        making.execute("PRAGMA journal_mode = WAL");
        fill(making, 24'000, 1000);  // Some 48 MB.
    }
    for (const std::uintmax_t log : {0, 256 << 20}) {
        SCOPED_TRACE("a log of " + std::to_string(log) + " bytes, none of them written");
        write_file(database.string() + "-wal", "");
        fs::resize_file(database.string() + "-wal", log);
        ChildProcess looking([&database] {
            const long before = peak_memory();
            Database look(database, 0s, Database::Opening::to_look);
            look.query("SELECT sum(length(x)) FROM t").step();
            std::printf("%ld\n", peak_memory() - before);
            std::fflush(stdout);
            _exit(0);
        });
        const std::optional<std::string> grown = looking.read_line();
        ASSERT_TRUE(grown.has_value());
        EXPECT_LT(std::stol(*grown), 16L << 20)
            << "bytes more at the peak of a look at " << fs::file_size(database) << " bytes";
    }
}

}  // namespace
}  // namespace plenvik
