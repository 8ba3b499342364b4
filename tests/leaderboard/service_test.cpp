#include "leaderboard/service.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <latch>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <httplib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/file_lock.h"
#include "leaderboard/as_nobody.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/ranking.h"
#include "leaderboard/requests.h"
#include "leaderboard/service_process.h"
#include "shell/maskierte_zahl.h"
#include "support/child_process.h"
#include "support/full_disk_for_sqlite.h"
#include "support/synced_folders.h"
#include "support/temp_folder.h"

namespace plenvik::leaderboard {
namespace {

using testing::AllOf;
using testing::Each;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// The id_hash column, in order of arrival.
std::vector<std::string> stored_hashes(const std::filesystem::path& database) {
    Database reading(database, std::chrono::seconds(1));
    std::vector<std::string> hashes;
    for (Statement row = reading.query("SELECT id_hash FROM player ORDER BY arrival"); row.step();) {
        hashes.push_back(row.text(0));
    }
    return hashes;
}

/// What was stored for `id_of(10)` before the hash had a key: its plain SHA-256, in capitals.
constexpr std::string_view unkeyed_hash_of_10 =
    "C83B5FA46103D5AA15B3ED2871B3399A69971A452E50D4D3E5995269096B6842";

class Leaderboard : public testing::Test {
protected:
    std::string daten(const std::string& target) {
        const Reply reply = service.answer(target);
        EXPECT_EQ(reply.status, Status::ok) << target;
        return parse_query(reply.body).value_or(Variables{})["daten"];
    }

    std::string enter(int player, const char* coins, const char* titan, const char* latinum) {
        return daten(
            page_request(player, {{"rl_coins", coins}, {"rl_titan", titan}, {"rl_latinum", latinum}}));
    }

    TempFolder folder;
    Service service{folder.path() / "board.db"};
};

TEST_F(Leaderboard, IssuesFreshIdsWithoutStoringThem) {
    const std::string first = daten(id_request);
    EXPECT_THAT(first, testing::MatchesRegex("[0-9]{20};ok"));
    EXPECT_NE(daten(id_request), first);
    EXPECT_EQ(service.answer(page_request(10)).body,
              "daten=1%3BAndroid100000%3B0%3B0%3B" + id_of(10) + "%3B0%2C00%3Bok%3B1");
}

TEST_F(Leaderboard, RanksByCoinsTitanLatinumAndArrivalAndShowsOnlyTheAskersId) {
    enter(16, "5", "99", "99");
    enter(15, "840", "2", "50");
    enter(14, "840", "3", "1");
    enter(13, "840", "3", "1");
    enter(12, "840", "3", "12");
    enter(11, "100000", "0", "0");
    EXPECT_EQ(enter(13, "840", "3", "1"),
              "1;Android110000;0;0;;1000,00;"
              "2;Android120000;12;3;;8,40;"
              "3;Android140000;1;3;;8,40;"
              "4;Android130000;1;3;" +
                  id_of(13) +
                  ";8,40;"
                  "5;Android150000;50;2;;8,40;"
                  "6;Android160000;99;99;;0,05;"
                  "ok;4");
    EXPECT_THAT(daten(page_request(14)), EndsWith("ok;3"));
    EXPECT_THAT(daten(page_request(15)), EndsWith("ok;5"));
}

TEST_F(Leaderboard, NoTotalEverGoesDown) {
    enter(10, "500", "5", "5");
    EXPECT_EQ(enter(10, "400", "6", "4"), "1;Android100000;5;6;" + id_of(10) + ";5,00;ok;1");
    EXPECT_EQ(enter(10, "600", "0", "7"), "1;Android100000;7;6;" + id_of(10) + ";6,00;ok;1");
}

TEST_F(Leaderboard, TakesTotalsAsHighAsTheGameKeepsThem) {
    const std::string top = std::to_string(hoechster_stand);
    EXPECT_EQ(enter(10, top.c_str(), top.c_str(), top.c_str()),
              "1;Android100000;" + top + ';' + top + ';' + id_of(10) + ";10000000000000,00;ok;1");
}

TEST_F(Leaderboard, HasTwelveRowsAPage) {
    for (int player = 10; player <= 22; ++player) {
        daten(page_request(player));
    }
    EXPECT_THAT(daten(page_request(22)),
                AllOf(StartsWith("1;Android10"), EndsWith(";12;Android210000;0;0;;0,00;ok;13")));
    EXPECT_EQ(daten(page_request(10, {{"rl_pages", "1"}})), "13;Android220000;0;0;;0,00;ok;1");
    EXPECT_EQ(daten(page_request(10, {{"rl_pages", "1000000000000"}})), "ok;1");
}

TEST_F(Leaderboard, NoNameBreaksTheReply) {
    const std::vector<std::pair<std::string, std::string>> sent_and_published{
        {"a%3Bok%3B1", "a?ok?1"},
        {"%26daten%3D%25+%2B", "&daten=% +"},
        {"');DROP+TABLE+player", "')?DROP TABLE"},
        {"a%00%0A%7F%C2%85%FF%C0%BB%C3", "a????"},
        {"123456789012%C3%A4%C3%B6", "123456789012ä"},
        {"", ""},
        // What would make a name look like another, or like none: direction marks and overrides, other
        // format characters, separators of lines, private and unassigned characters, invisible fillers.
        {"Max%E2%80%AEnimdA", "MaxnimdA"},
        {"%E2%80%8F%E2%80%8E%D8%9C%E2%81%A6%E2%81%A7%E2%81%A8x%E2%81%A9%E2%80%AA%E2%80%AB%E2%80%AC%E2%80%AD",
         "x"},
        {"%EF%BB%BFa%C2%AD%E2%80%8B%E2%80%8D%E2%81%A0b", "ab"},
        {"a%E2%80%A8%E2%80%A9%EE%80%80%F3%B0%80%80%CD%B8b", "ab"},
        {"%E3%85%A4%E1%85%9F%EF%BE%A0", ""},
        // Format characters that are not default-ignorable, so that only their category leaves them out.
        {"a%D8%80%DB%9D%DC%8Fb", "ab"},
        {"a%EF%BF%B9%EF%BF%BA%EF%BF%BBb", "ab"},
        {"a%F0%91%82%BD%F0%93%90%B0b", "ab"},
        {"%E2%80%AE" + std::string(13, 'x') + "y", std::string(13, 'x')},
    };
    for (const auto& [sent, published] : sent_and_published) {
        EXPECT_EQ(daten(page_request(10, {{"rl_name", sent}})),
                  "1;" + published + ";0;0;" + id_of(10) + ";0,00;ok;1")
            << sent;
    }
}

TEST(CustomerIdHash, IsTheHmacSha256OfTheIdUnderTheWholeKey) {
    IdKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(i);
    }
    // From another tool: printf %s 10000012345678901234 | openssl dgst -sha256 -mac HMAC -macopt
    // hexkey:000102...1e1f
    EXPECT_EQ(hash_customer_id(key, id_of(10)),
              "A35647E642536C2755853EAE4D8BD0AFBDD9C5FFEA98E4A653C3FA6E8D27A750");
}

TEST_F(Leaderboard, BadRequestsAreRefusedAndChangeNothing) {
    std::vector<std::string> bad{"/plenvik_x/rangliste.php", page_request(11, {{"rl_name", "%4"}}),
                                 page_request(11, {{"rl_name", "%zz"}})};
    for (const std::string& id : {std::string(), id_of(1), id_of(111), id_of(-1)}) {
        bad.push_back(page_request(11, {{"kundenid", id}}));
    }
    const std::string beyond = std::to_string(hoechster_stand + 1);
    for (const char* variable : {"rl_coins", "rl_titan", "rl_latinum", "rl_pages"}) {
        for (const char* value : {"", "-1", beyond.c_str(), "1e3", "nan", "inf", "8,40", "1.9", "600.5", "+1",
                                  "99999999999999999999"}) {
            bad.push_back(page_request(11, {{variable, value}}));
        }
    }
    for (const std::string& target : bad) {
        EXPECT_EQ(service.answer(target).status, Status::bad_request) << target;
    }
    EXPECT_EQ(service.answer(page_request(11, {{"rl_name", std::string(1000, 'x')}})).status,
              Status::too_long);
    EXPECT_EQ(service.answer("/plenvik_x/kundenid.php/x").status, Status::not_found);
    EXPECT_THAT(daten(page_request(10)), EndsWith("ok;1"));
}

TEST_F(Leaderboard, NoFileHoldsTheSecretPartOfAnId) {
    daten(page_request(10));
    std::string stored;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
        stored += read_file(file);
    }
    EXPECT_THAT(stored, AllOf(HasSubstr("Android100000"), Not(HasSubstr(id_of(10).substr(6)))));
}

using Fault = KeyFileUnusable::Fault;

/// What is wrong with the key file, if the service does not start for it.
std::optional<Fault> fault_of(const std::filesystem::path& database, const std::filesystem::path& key_file) {
    try {
        const Service started(database, key_file);
    } catch (const KeyFileUnusable& unusable) {
        return unusable.fault();
    }
    return std::nullopt;
}

std::filesystem::perms permissions(const std::filesystem::path& file) {
    return std::filesystem::status(file).permissions();
}

TEST_F(Leaderboard, StoresIdsUnderAKeyOfItsOwnThatOnlyItsOwnerMayRead) {
    daten(page_request(10));
    const std::filesystem::path key_file = folder.path() / "board.db.key";
    EXPECT_EQ(permissions(key_file),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::vector<std::string> stored = stored_hashes(folder.path() / "board.db");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_NE(stored[0], unkeyed_hash_of_10);

    const std::filesystem::path other = folder.path() / "other.db";
    Service(other).answer(page_request(10));
    const std::vector<std::string> stored_elsewhere = stored_hashes(other);
    EXPECT_NE(stored_elsewhere, stored) << "the same key twice";

    Service again(other);
    EXPECT_EQ(again.answer(page_request(10)).body, service.answer(page_request(10)).body);
    EXPECT_EQ(stored_hashes(other), stored_elsewhere);
}

TEST_F(Leaderboard, TakesItsKeyFromTheFileItIsGivenAndRefusesOneThatOthersMayRead) {
    const std::filesystem::path key_file = folder.path() / "given.key";
    Service first(folder.path() / "first.db", key_file);
    first.answer(page_request(10));
    Service second(folder.path() / "second.db", key_file);
    second.answer(page_request(10));
    EXPECT_EQ(stored_hashes(folder.path() / "first.db"), stored_hashes(folder.path() / "second.db"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "first.db.key"));

    using enum std::filesystem::perms;
    for (const std::filesystem::perms open_to_others : {group_read, others_read, group_write, others_write}) {
        std::filesystem::permissions(key_file, owner_read | owner_write | open_to_others);
        EXPECT_EQ(fault_of(folder.path() / "third.db", key_file), Fault::open_to_others)
            << std::oct << static_cast<int>(open_to_others);
    }
    write_file(folder.path() / "short.key", "0123\n");
    std::filesystem::permissions(folder.path() / "short.key", owner_read);
    EXPECT_EQ(fault_of(folder.path() / "third.db", folder.path() / "short.key"), Fault::not_a_key);
}

/// Why the service does not start, or "" if it does.
std::string refusal(const std::filesystem::path& database, const std::filesystem::path& key_file = {}) {
    try {
        const Service started(database, key_file);
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::optional<KeyRefused::Reason> reason_of(const std::filesystem::path& database,
                                            const std::filesystem::path& key_file) {
    try {
        const Service started(database, key_file);
    } catch (const KeyRefused& refused) {
        return refused.reason();
    }
    return std::nullopt;
}

/// A database as the versions before its key had a check left it.
void forget_key_check(const std::filesystem::path& database) {
    Database(database, std::chrono::seconds(1)).execute("DROP TABLE key_check");
}

class KeyOfADatabase : public testing::Test {
protected:
    KeyOfADatabase() {
        Service(folder.path() / "other.db").answer(page_request(10));
        other_key = read_file(folder.path() / "other.db.key");
        Service(board, kept).answer(page_request(10));
    }

    std::string own_page() { return Service(board, kept).answer(page_request(10)).body; }

    TempFolder folder;
    const std::filesystem::path board = folder.path() / "board.db";
    const std::filesystem::path kept = folder.path() / "kept.key";
    const std::filesystem::path beside = folder.path() / "board.db.key";
    std::string other_key;  ///< Another database's.
};

TEST_F(KeyOfADatabase, StartsOnlyWithItsOwnKeyAndElseChangesNothing) {
    const std::string page = own_page();
    const std::string own_key = read_file(kept);
    const auto refused = HasSubstr("the key's backup");
    const std::vector<std::tuple<std::string, std::string, std::filesystem::path>> cases{
        // What the key file given holds ("-" for none), what the one beside holds, and which is used.
        {"-", "-", kept},
        {"-", "-", {}},
        {own_key, other_key, {}},
        {other_key, "-", kept},
    };
    for (const auto& [in_kept, in_beside, given] : cases) {
        const std::filesystem::path key_file = given.empty() ? beside : given;
        std::filesystem::remove(kept);
        std::filesystem::remove(beside);
        for (const auto& [file, key] : {std::pair(kept, in_kept), std::pair(beside, in_beside)}) {
            if (key != "-") {
                write_file(file, key);
                std::filesystem::permissions(file, std::filesystem::perms::owner_read);
            }
        }
        const auto before = files_in(folder.path());
        EXPECT_THAT(refusal(board, given),
                    AllOf(HasSubstr(board.string()), HasSubstr(key_file.string()), refused))
            << key_file;
        EXPECT_EQ(reason_of(board, given),
                  in_kept == "-" && in_beside == "-" ? KeyRefused::Reason::key_missing
                  : given.empty() || in_kept != "-"  ? KeyRefused::Reason::other_key
                                                     : KeyRefused::Reason::key_missing)
            << key_file;
        EXPECT_EQ(files_in(folder.path()), before) << key_file;
    }
    std::filesystem::remove(kept);
    write_file(kept, own_key);
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
    EXPECT_EQ(own_page(), page);
}

TEST_F(KeyOfADatabase, KeepsTheCheckOfTheKeyThereInADatabaseFromBeforeTheCheck) {
    const std::string page = own_page();
    forget_key_check(board);
    EXPECT_EQ(own_page(), page);
    std::filesystem::remove(kept);
    write_file(kept, other_key);
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
    EXPECT_THAT(refusal(board, kept), HasSubstr("another key"));
}

TEST_F(KeyOfADatabase, MakesANewKeyOverRowsWithoutACheckOnlyOnTheOperatorsWord) {
    forget_key_check(board);
    std::filesystem::remove(kept);
    Database(board, std::chrono::seconds(1))
        .execute("UPDATE player SET id_hash = ?1, coins = 500", std::string(unkeyed_hash_of_10));
    const auto before = files_in(folder.path());
    try {
        const Service started(board, kept);
        ADD_FAILURE() << "a key made on a guess";
    } catch (const KeyRefused& refused) {
        EXPECT_EQ(refused.reason(), KeyRefused::Reason::rows_without_check);
        EXPECT_THAT(refused.what(),
                    AllOf(HasSubstr(board.string()), HasSubstr(kept.string()), HasSubstr("unknown"),
                          HasSubstr("the key's backup"), HasSubstr("second row"), HasSubstr("--new-key")));
    }
    EXPECT_EQ(files_in(folder.path()), before);

    EXPECT_EQ(Service(board, kept, NewKey::made_over_rows).answer(page_request(10)).body,
              "daten=1%3BAndroid100000%3B0%3B0%3B" + id_of(10) + "%3B5%2C00%3Bok%3B1");
    EXPECT_NE(read_file(kept), "");
    std::filesystem::remove(kept);
    EXPECT_THAT(refusal(board, kept), HasSubstr("no such file"));
}

TEST_F(KeyOfADatabase, MakesANewKeyForADatabaseWithoutRowsOrCheck) {
    forget_key_check(board);
    Database(board, std::chrono::seconds(1)).execute("DELETE FROM player");
    std::filesystem::remove(kept);
    EXPECT_EQ(own_page(), "daten=1%3BAndroid100000%3B0%3B0%3B" + id_of(10) + "%3B0%2C00%3Bok%3B1");
    EXPECT_NE(read_file(kept), "");
}

TEST(OneService, ServesADatabaseUntilItIsDestroyed) {
    const TempFolder folder;
    const std::filesystem::path board = folder.path() / "board.db";
    std::optional<Service> first(std::in_place, board);
    EXPECT_THROW(Service{board}, DatabaseInUse);
    EXPECT_EQ(first->answer(page_request(10)).status, Status::ok);
    first.reset();
    EXPECT_EQ(Service(board).answer(page_request(10)).status, Status::ok);
}

// A refused start takes back only what it made itself, so it must know a database that another made a moment
// before it took the lock from one that it made.
TEST(DatabaseLock, SaysWhetherItMadeTheFileOrFoundItThere) {
    const TempFolder folder;
    const std::filesystem::path board = folder.path() / "board.db";
    {
        FileLock maker(board, FileLock::Missing::is_made);
        ASSERT_TRUE(maker.try_lock());
        EXPECT_TRUE(maker.made_file());
        FileLock second(board, FileLock::Missing::is_made);
        EXPECT_FALSE(second.try_lock());
        EXPECT_FALSE(second.made_file());
    }
    FileLock finder(board, FileLock::Missing::is_made);
    ASSERT_TRUE(finder.try_lock());
    EXPECT_FALSE(finder.made_file());
}

TEST(KeyFile, ThatCannotServeIsRefusedForWhatIsWrongWithIt) {
    const TempFolder folder;
    const auto board = folder.path() / "board.db";
    // What the operator is told to do, each time.
    const std::string put_back = ": put the key's backup in its place, or name it with --key-file";
    std::vector<std::tuple<std::filesystem::path, std::string, Fault>> cases{
        {folder.path() / "pipe", "is not a regular file but a named pipe" + put_back,
         Fault::not_a_regular_file},
        {folder.path() / "folder", "is not a regular file but a folder" + put_back,
         Fault::not_a_regular_file},
        {folder.path() / "dangling",
         "is a symbolic link to " + (folder.path() / "nowhere").string() + ", which does not exist" +
             put_back,
         Fault::link_to_nowhere},
        {folder.path() / "short", "does not hold a key of 64 hexadecimal digits" + put_back,
         Fault::not_a_key},
        {folder.path() / "open",
         "may be read or written by others than its owner. Give its owner alone access, with chmod 600 " +
             (folder.path() / "open").string(),
         Fault::open_to_others},
    };
    mkfifo(std::get<0>(cases[0]).c_str(), 0600);
    std::filesystem::create_directory(std::get<0>(cases[1]));
    std::filesystem::permissions(std::get<0>(cases[1]), std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(folder.path() / "nowhere", std::get<0>(cases[2]));
    write_file(std::get<0>(cases[3]), std::string(32, '0'));
    std::filesystem::permissions(std::get<0>(cases[3]), std::filesystem::perms::owner_read);
    write_file(std::get<0>(cases[4]), std::string(64, '0'));
    std::filesystem::permissions(std::get<0>(cases[4]), std::filesystem::perms{0644});
    if (geteuid() != 0) {  // The superuser reads even what no one may read.
        const std::filesystem::path unreadable = folder.path() / "unreadable";
        cases.emplace_back(unreadable, "cannot read " + unreadable.string() + ": Permission denied",
                           Fault::cannot_be_read);
        write_file(unreadable, "");
        std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    }
    for (const auto& [key_file, cause, fault] : cases) {
        EXPECT_THAT(refusal(board, key_file), HasSubstr(cause));
        EXPECT_EQ(fault_of(board, key_file), fault) << key_file;
        EXPECT_FALSE(std::filesystem::exists(board)) << "a start that was refused made its database";
    }
    // A link to where the database is yet to be made stays so.
    const auto link = folder.path() / "link.db";
    std::filesystem::create_symlink(folder.path() / "on_another_disk.db", link);
    EXPECT_THAT(refusal(link, std::get<0>(cases[0])), HasSubstr("is not a regular file"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(link));
}

TEST(OneService, TakesAnyPathThatNamesItsDatabase) {
    const TempFolder folder;
    // Names that would mean more than a path in a URI, and a path that starts with two slashes.
    const std::filesystem::path odd = folder.path() / "a?b#c%41";
    std::filesystem::create_directory(odd);
    for (const std::filesystem::path& board :
         {odd / "board.db", std::filesystem::path("/" + (folder.path() / "board.db").string())}) {
        { const Service made(board); }
        EXPECT_NO_THROW(Service{board}) << board;
    }
}

TEST(KeyFile, IsNotMadeBesideAFileThatIsNoDatabase) {
    const TempFolder folder;
    write_file(folder.path() / "board.db", "This is no database.");
    try {
        Service refused(folder.path() / "board.db");
        ADD_FAILURE() << "a service started on a file that is no database";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::damaged);
    }
    EXPECT_THAT(files_in(folder.path()), testing::ElementsAre(testing::Key("board.db")));
}

TEST(KeyFile, IsOnTheDiskWithItsNameBeforeARowIsStoredUnderIt) {
    const TempFolder folder;
    forget_synced_folders();
    make_key(folder.path() / "board.db.key");
    EXPECT_TRUE(was_synced(folder.path())) << "a power cut may take the key, and the rows with it";
}

TEST_F(Leaderboard, GivesARowStoredUnderThePlainHashTheKeyedOneAtItsPlayersNextRequest) {
    daten(page_request(11));
    {
        Database earlier(folder.path() / "board.db", std::chrono::seconds(1));
        earlier.execute(
            "INSERT INTO player (arrival, id_hash, name, coins, titan, latinum) VALUES (0, ?1, 'Old', 500, "
            "1, 2)",
            std::string(unkeyed_hash_of_10));
    }
    EXPECT_EQ(daten(page_request(12)),
              "1;Old;2;1;;5,00;2;Android110000;0;0;;0,00;3;Android120000;0;0;" + id_of(12) + ";0,00;ok;3");
    EXPECT_EQ(daten(page_request(10, {{"rl_coins", "600"}})),
              "1;Android100000;2;1;" + id_of(10) +
                  ";6,00;2;Android110000;0;0;;0,00;3;Android120000;0;0;;0,00;ok;1");
    const std::vector<std::string> stored = stored_hashes(folder.path() / "board.db");
    EXPECT_EQ(stored.size(), 3);
    EXPECT_THAT(stored, Each(Not(std::string(unkeyed_hash_of_10))));
}

TEST_F(Leaderboard, LeavesOneRowOfAPlayerWhoseRowLayUnderBothHashes) {
    enter(10, "300", "4", "0");
    daten(page_request(11));
    Database(folder.path() / "board.db", std::chrono::seconds(1))
        .execute(
            "INSERT INTO player (arrival, id_hash, name, coins, titan, latinum) VALUES (0, ?1, 'Old', 500, "
            "1, 2)",
            std::string(unkeyed_hash_of_10));
    // Each total is the higher of the two rows', since no total ever goes down.
    EXPECT_EQ(enter(10, "100", "0", "0"),
              "1;Android100000;2;4;" + id_of(10) + ";5,00;2;Android110000;0;0;;0,00;ok;1");
    const std::vector<std::string> stored = stored_hashes(folder.path() / "board.db");
    EXPECT_EQ(stored.size(), 2);
    EXPECT_THAT(stored, Each(Not(std::string(unkeyed_hash_of_10))));
}

TEST(CoinsText, HasTwoDigitsOfHundredths) {
    const std::vector<std::pair<std::int64_t, std::string>> hundredths_and_text{
        {0, "0,00"},   {1, "0,01"},     {9, "0,09"},     {10, "0,10"},    {99, "0,99"},        {100, "1,00"},
        {101, "1,01"}, {1009, "10,09"}, {1010, "10,10"}, {1099, "10,99"}, {123456, "1234,56"},
    };
    for (const auto& [hundredths, text] : hundredths_and_text) {
        EXPECT_EQ(coins_text(hundredths), text) << hundredths;
    }
}

/// A kill at any moment of a first start leaves nothing but what the start keeps: no draft of a key.
TEST(KeyFile, IsMadeWithoutADraftThatAnyNameHolds) {
    const TempFolder folder;
    if (const int unnamed = open(folder.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        unnamed >= 0) {
        close(unnamed);
    } else {
        GTEST_SKIP()
            << "the file system of " << folder.path().string()
            << " makes no unnamed files (O_TMPFILE): " << strerror(errno)
            << ". There a key is drafted under a name, which a kill may leave, and the next start that "
               "makes a key clears";
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    Service(folder.path() / "board.db").answer(page_request(10));
    std::set<std::string> named;
    std::array<char, 65536> events{};
    for (ssize_t size = 0; (size = read(watch, events.data(), events.size())) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            named.insert(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    EXPECT_THAT(named, testing::IsSubsetOf(
                           {"board.db", "board.db-journal", "board.db-wal", "board.db-shm", "board.db.key"}));
}

/// Since most page requests find no row under the plain hash, they find the file locked by no write of
/// theirs.
TEST_F(Leaderboard, WritesARenameOnlyWhereARowLiesUnderThePlainHash) {
    daten(page_request(10));
    Ranking ranking(DatabaseFile(folder.path() / "board.db"), "");
    Database other(folder.path() / "board.db", std::chrono::seconds(0));
    const Transaction writing(other);  // Another program's write, as a backup's lock would be.
    EXPECT_NO_THROW(ranking.rename(unkeyed_hash(id_of(10)), hash_customer_id({}, id_of(10))));
}

/// Ranks, hashes, names and totals, as a failure shows them.
std::string text_of(const std::vector<Row>& rows) {
    std::string text;
    for (const auto& [rank, player] : rows) {
        text += std::to_string(rank) + ' ' + player.id_hash + ' ' + player.name + ' ' +
                std::to_string(player.totals.coins) + ' ' + std::to_string(player.totals.titan) + ' ' +
                std::to_string(player.totals.latinum) + '\n';
    }
    return text;
}

/// The ranks and pages as SQLite gives them from the players' table alone, walking its index.
std::vector<Row> ranked_by_sql(const std::filesystem::path& database) {
    Database reading(database, std::chrono::seconds(1));
    std::vector<Row> rows;
    for (Statement row = reading.query(R"(
             SELECT id_hash, name, coins, titan, latinum FROM player
             ORDER BY coins DESC, titan DESC, latinum DESC, arrival)");
         row.step();) {
        rows.push_back({static_cast<std::int64_t>(rows.size()) + 1,
                        {row.text(0), row.text(1), {row.integer(2), row.integer(3), row.integer(4)}}});
    }
    return rows;
}

/// Every page and every player's rank, as the ranking gives them; asking for a rank writes nothing, since no
/// total grows.
std::vector<Row> ranked_by(Ranking& ranking, const std::vector<Row>& players) {
    std::vector<Row> rows;
    for (std::int64_t page = 0; !ranking.page(page).empty() || page == 0; ++page) {
        const std::vector<Row> rows_of_page = ranking.page(page);
        rows.insert(rows.end(), rows_of_page.begin(), rows_of_page.end());
    }
    for (const Row& row : players) {
        EXPECT_EQ(ranking.enter({row.player.id_hash, row.player.name, {}}), row.rank) << row.player.id_hash;
    }
    return rows;
}

/// Random boards whose totals are drawn from so few values that most players tie on some of them, changed by
/// entries and renames, some of which fail as on a full disk after a few of their writes, or are another
/// connection's.
TEST(Ranking, GivesTheRanksAndPagesThatThePlayersTableGivesThroughEveryWriteAndEveryFailedOne) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const TempFolder folder;
        const std::filesystem::path board = folder.path() / "board.db";
        Ranking ranking(DatabaseFile(board), "");
        std::mt19937 random(seed);
        const auto below = [&](int bound) {
            return std::uniform_int_distribution<int>(0, bound - 1)(random);
        };
        const auto player = [&] { return "player" + std::to_string(below(40)); };
        int failed = 0;
        for (int write = 0; write < 150; ++write) {
            std::optional<FullDiskForSqlite> full;
            if (below(6) == 0) {
                full.emplace(below(4));
            }
            try {
                if (below(10) == 0) {
                    ranking.rename(player(), player());
                } else if (below(15) == 0) {
                    Database(board, std::chrono::seconds(1))
                        .execute("UPDATE player SET coins = coins + 1 WHERE id_hash = ?1", player());
                } else {
                    ranking.enter(
                        {player(), "name" + std::to_string(below(3)), {below(3), below(3), below(3)}});
                }
            } catch (const DatabaseError&) {
                ++failed;
            }
            full.reset();
            const std::vector<Row> by_sql = ranked_by_sql(board);
            ASSERT_EQ(text_of(ranked_by(ranking, by_sql)), text_of(by_sql))
                << "seed " << seed << ", write " << write;
        }
        EXPECT_GT(failed, 0) << "seed " << seed;
    }
}

/// Clients that write at once share the syncs; each is answered only once the sync that its write waited for
/// has ended, so every write that a client was told of is there after a kill in the midst of them.
TEST(OneService, KeepsEveryWriteAcknowledgedToClientsAtOnceThroughAKill) {
    const TempFolder folder;
    const std::filesystem::path board = folder.path() / "board.db";
    constexpr int clients = 16;
    std::array<std::atomic<int>, clients> acknowledged{};
    {
        ServiceProcess service(board);
        std::vector<std::thread> writing;
        writing.reserve(clients);
        for (int client = 0; client < clients; ++client) {
            writing.emplace_back([&, client] {
                httplib::Client http("127.0.0.1", service.port());
                for (int write = 1;; ++write) {
                    const auto reply =
                        http.Get(page_request(10 + client, {{"rl_latinum", std::to_string(write)}}));
                    if (!reply || reply->status != 200) {
                        return;
                    }
                    acknowledged.at(client) = write;
                }
            });
        }
        // Bounded, should a client be refused.
        for (int wait = 0;
             wait < 6000 && std::ranges::any_of(acknowledged, [](const auto& writes) { return writes < 20; });
             ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        service.kill();
        for (std::thread& client : writing) {
            client.join();
        }
    }
    Database reading(board, std::chrono::seconds(1));
    for (int client = 0; client < clients; ++client) {
        Statement row = reading.query("SELECT latinum FROM player WHERE name = ?1",
                                      "Android" + std::to_string(10 + client) + "0000");
        ASSERT_TRUE(row.step()) << "client " << client;
        EXPECT_GE(row.integer(0), acknowledged.at(client)) << "client " << client;
    }
}

/// While one request waits for the disk, those behind it write, and the next sync takes in all of them.
TEST_F(Leaderboard, SyncsTheWritesOfRequestsAtOnceTogether) {
    daten(page_request(10));  // Until the log is there, no sync can name it.
    forget_synced_folders();
    constexpr int clients = 16;
    constexpr int writes = 10;
    std::vector<std::thread> writing;
    writing.reserve(clients);
    for (int client = 0; client < clients; ++client) {
        writing.emplace_back([&, client] {
            for (int write = 1; write <= writes; ++write) {
                EXPECT_EQ(
                    service.answer(page_request(10 + client, {{"rl_latinum", std::to_string(write)}})).status,
                    Status::ok);
            }
        });
    }
    for (std::thread& client : writing) {
        client.join();
    }
    const auto syncs = std::ranges::count(recorded_calls(), synced_as(folder.path() / "board.db-wal"));
    EXPECT_GT(syncs, 0);
    EXPECT_LT(syncs, clients * writes);
}

/// The README promises that a power cut costs no acknowledged row: so the log that holds a write is synced
/// before the write is answered.
TEST_F(Leaderboard, SyncsEachWriteToTheDiskBeforeItAnswers) {
    const std::string log = synced_as(folder.path() / "board.db-wal");
    daten(page_request(10));  // Until the log is there, no sync can name it.
    for (int write = 1; write <= 20; ++write) {
        forget_synced_folders();
        daten(page_request(10 + write % 2, {{"rl_latinum", std::to_string(write)}}));
        EXPECT_THAT(recorded_calls(), testing::Contains(log))
            << "write " << write << " was answered unsynced";
    }
}

/// A look at a journal, which an open would write into the file, makes no copy of it among the temporary
/// files.
TEST(OneService, LeavesNoCopyOfALookAmongTheTemporaryFiles) {
    const TempFolder folder;
    const TempFolder temporary;
    const char* before = getenv("TMPDIR");
    setenv("TMPDIR", temporary.path().c_str(), 1);
    const std::filesystem::path board = folder.path() / "board.db";
    Service(board).answer(page_request(10));
    // A journal without its index, and a rollback journal, which an open would write into the file.
    for (const char* journal : {"-wal", "-journal"}) {
        write_file(board.string() + journal, "");
        EXPECT_NO_THROW(Service{board}) << journal;
        EXPECT_THAT(files_in(temporary.path()), testing::IsEmpty()) << journal;
        std::filesystem::remove(board.string() + journal);
    }
    if (before != nullptr) {
        setenv("TMPDIR", before, 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST(OneService, NamesWhatItCannotWriteWhenPermissionsForbidIt) {
    namespace fs = std::filesystem;
    const TempFolder temp;
    const fs::path folder = closed_to_nobody(temp.path(), "served");
    const fs::path board = folder / "board.db";
    {
        const AsNobody as_nobody;
        EXPECT_EQ(refusal(board),
                  "cannot open " + board.string() + ": Permission denied. Nothing was changed.");
    }
    fs::permissions(folder, fs::perms{0755});
    Service(board).answer(page_request(10));
    give_to_nobody(folder / "board.db.key");
    fs::permissions(board, fs::perms{0666});
    fs::permissions(folder, fs::perms{0555});
    const auto before = files_in(folder);
    {
        const AsNobody as_nobody;
        EXPECT_EQ(refusal(board),
                  "cannot write in " + folder.string() +
                      ": Permission denied, where the journals of board.db must be made. Nothing "
                      "was changed.");
    }
    EXPECT_EQ(files_in(folder), before);
}

/// A database in rollback mode, as SQLite's shell leaves one that it made, and from before the check, so that
/// the start must write into it once it has switched to write-ahead logging.
TEST(FullDisk, AStartRefusedAfterTheSwitchToWriteAheadLoggingTakesTheSwitchBack) {
    const TempFolder folder;
    const std::filesystem::path board = folder.path() / "board.db";
    Service(board).answer(page_request(10));
    forget_key_check(board);
    Database(board, std::chrono::seconds(1)).execute("PRAGMA journal_mode = DELETE");
    const auto before = files_in(folder.path());
    {
        const FullDiskForSqlite full(INT_MAX, "-wal");
        EXPECT_EQ(refusal(board), "the disk is full");
    }
    EXPECT_EQ(files_in(folder.path()), before);
    EXPECT_EQ(Service(board).answer(page_request(10)).status, Status::ok);
}

/// Where the database, its log and the log's index are there and may be written, nothing needs to be made in
/// the folder.
TEST(OneService, StartsInAFolderThatItCannotWriteWhereEveryFileThatItWritesIsThere) {
    namespace fs = std::filesystem;
    const TempFolder temp;
    const fs::path folder = closed_to_nobody(temp.path(), "served");
    const fs::path board = folder / "board.db";
    fs::permissions(folder, fs::perms{0755});
    {
        ServiceProcess killed(board);
        const httplib::Result entered = httplib::Client("127.0.0.1", killed.port()).Get(page_request(10));
        ASSERT_TRUE(entered && entered->status == 200);
        killed.kill();
    }
    for (const char* part : {"board.db", "board.db-wal", "board.db-shm", "board.db.key"}) {
        give_to_nobody(folder / part);
    }
    fs::permissions(folder, fs::perms{0555});
    {
        const AsNobody as_nobody;
        EXPECT_EQ(refusal(board), "");
    }
    fs::permissions(folder, fs::perms{0755});
}

/// A database from before the check, with its journal still there, as a kill leaves it.
void leave_killed_before_the_check(const std::filesystem::path& database) {
    {
        ServiceProcess killed(database);
        const httplib::Result entered = httplib::Client("127.0.0.1", killed.port()).Get(page_request(10));
        ASSERT_TRUE(entered && entered->status == 200);
        killed.kill();
    }
    ChildProcess([&database] {
        Database dropping(database, std::chrono::seconds(1));
        dropping.execute("DROP TABLE key_check");
        _exit(0);  // Before the connection closes, which would take the journal into the file.
    }).wait();
    ASSERT_TRUE(std::filesystem::exists(database.string() + "-wal"));
}

/// A full disk after any write of the start leaves every file as it was.
TEST(FullDisk, AfterAnyWriteOfTheStartLeavesEveryFileAsItWas) {
    const TempFolder folder;
    const std::filesystem::path kept = folder.path() / "kept";
    std::filesystem::create_directory(kept);
    leave_killed_before_the_check(kept / "board.db");
    int refused = 0;
    for (int allowed = 0; allowed < 200; ++allowed) {
        const std::filesystem::path tried = folder.path() / std::to_string(allowed);
        std::filesystem::copy(kept, tried);
        const auto before = files_in(tried);
        std::string why;
        {
            const FullDiskForSqlite full(allowed);
            why = refusal(tried / "board.db");
        }
        if (why.empty()) {
            break;
        }
        ++refused;
        EXPECT_EQ(why, "the disk is full") << allowed;
        EXPECT_EQ(files_in(tried), before) << "after " << allowed << " writes";
    }
    EXPECT_GT(refused, 2) << "the start wrote less than it should";
}

/// The set-up is one transaction, so a start killed at any of its writes leaves the check of the key with the
/// key in it, or none, and never an empty table that a later start would take for a database without a check.
TEST(KilledStart, LeavesTheCheckOfTheKeyWholeOrNotAtAll) {
    const TempFolder folder;
    const std::filesystem::path kept = folder.path() / "kept";
    std::filesystem::create_directory(kept);
    leave_killed_before_the_check(kept / "board.db");
    int killed = 0;
    for (int allowed = 0; allowed < 200; ++allowed) {
        const std::filesystem::path tried = folder.path() / std::to_string(allowed);
        std::filesystem::copy(kept, tried);
        const bool ended_itself =
            ChildProcess([&tried, allowed] {
                const FullDiskForSqlite killing(allowed, {}, FullDiskForSqlite::Then::ends_the_process);
                const Service started(tried / "board.db");
                _exit(0);
            }).wait();
        Database looking(DatabaseFile(tried / "board.db"), std::chrono::seconds(1),
                         Database::Opening::to_look);
        if (looking.query("SELECT 1 FROM sqlite_master WHERE name = 'key_check'").step()) {
            EXPECT_TRUE(looking.query("SELECT 1 FROM key_check").step())
                << "killed after " << allowed << " writes";
        }
        if (ended_itself) {
            break;
        }
        ++killed;
    }
    EXPECT_GT(killed, 2) << "the set-up wrote less than it should";
}

/// Two services on two databases with one key file, started at once: both take the one key, and the one that
/// is refused after the key was made leaves it to the one that serves under it.
TEST(KeyFile, SharedByTwoStartsAtOnceIsTheOneKeyOfBothAndStaysWithTheOneThatServes) {
    int refused_after_the_key = 0;
    for (int round = 0; round < 40; ++round) {
        const TempFolder folder;
        const std::filesystem::path key_file = folder.path() / "shared.key";
        const FullDiskForSqlite full(INT_MAX, "b.db-wal");  // The second is refused once it has its key.
        std::optional<Service> first;
        std::string first_refusal;
        std::string second_refusal;
        {
            const std::jthread starting_first([&] {
                try {
                    first.emplace(folder.path() / "a.db", key_file);
                } catch (const std::exception& error) {
                    first_refusal = error.what();
                }
            });
            second_refusal = refusal(folder.path() / "b.db", key_file);
        }
        ASSERT_EQ(first_refusal, "") << "round " << round;
        EXPECT_EQ(second_refusal, "the disk is full") << "round " << round;
        ASSERT_TRUE(std::filesystem::exists(key_file))
            << "a refused start took the key that another serves under, in round " << round;
        first->answer(page_request(10));
        EXPECT_EQ(stored_hashes(folder.path() / "a.db"),
                  std::vector{hash_customer_id(*read_key(key_file), id_of(10))});
        refused_after_the_key += std::filesystem::exists(folder.path() / "b.db") ? 0 : 1;
    }
    EXPECT_GT(refused_after_the_key, 0);
}

/// A named draft holds the secret key. One that a killed start left is cleared at the next that makes a key;
/// one of a start that still runs is its own.
TEST(KeyFile, ClearsTheNamedDraftsOfStartsThatWereKilled) {
    const TempFolder folder;
    ChildProcess gone([] { _exit(0); });
    const pid_t dead = gone.id();
    gone.wait();
    const std::filesystem::path of_the_dead =
        folder.path() / ("board.db.key.draft-" + std::to_string(dead) + "-a1b2c3");
    const std::filesystem::path of_the_living =
        folder.path() / ("board.db.key.draft-" + std::to_string(getpid()) + "-a1b2c3");
    write_file(of_the_dead, std::string(64, '1') + "\n");
    write_file(of_the_living, std::string(64, '2') + "\n");
    Service(folder.path() / "board.db").answer(page_request(10));
    EXPECT_FALSE(std::filesystem::exists(of_the_dead));
    EXPECT_TRUE(std::filesystem::exists(of_the_living));
}

}  // namespace
}  // namespace plenvik::leaderboard

namespace plenvik::leaderboard {
namespace {

/// The most times in a row that one of eight threads took `Lock`, each again as soon as it had let go, in the
/// middle of their run. Each holds it for a millisecond, which gives the others the time to come and wait.
template <typename Lock>
std::size_t longest_turn_of_one() {
    Lock lock;
    std::vector<int> takers;
    constexpr std::size_t takes = 400;
    constexpr int thread_count = 8;
    std::latch all_there(thread_count);
    std::vector<std::thread> threads;
    threads.reserve(thread_count);
    for (int thread = 0; thread < thread_count; ++thread) {
        threads.emplace_back([&, thread] {
            all_there.arrive_and_wait();
            for (bool more = true; more;) {
                const std::scoped_lock taken(lock);
                takers.push_back(thread);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                more = takers.size() < takes;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::size_t longest = 0;
    for (std::size_t at = takes / 4, run = 0; at < takes / 2; ++at) {
        run = takers[at] == takers[at - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

/// std::mutex let one of them take it each of the 100 times in the middle, while the seven others waited.
TEST(Turns, LetInThoseWhoWaitInTheOrderInWhichTheyCame) {
    EXPECT_LE(longest_turn_of_one<Turns>(), 2U);
}

}  // namespace
}  // namespace plenvik::leaderboard
