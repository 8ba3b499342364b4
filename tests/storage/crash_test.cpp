#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include "desktop/storage/sqlite_store.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

/// Every value tells the state's number, and the record spans several pages, so that a torn write shows.
Record state(int number) {
    Record record{{"number", static_cast<double>(number)}};
    for (int key = 0; key < 31; ++key) {
        record.emplace(std::to_string(key), std::to_string(number) + std::string(300 + number % 200, '.'));
    }
    return record;
}

/// Prints the number of each state once its flush has returned.
[[noreturn]] void save_for_ever(const std::filesystem::path& folder, int first) {
    SqliteStore store(folder);
    for (int number = first;; ++number) {
        store.flush(state(number));
        std::cout << number << std::endl;
    }
}

TEST(StoreCrash, AKilledProcessLeavesOneOfItsLastTwoStates) {
    const TempFolder folder;
    std::mt19937 random(1);
    std::uniform_int_distribution microseconds(0, 10'000);
    int confirmed = 0;
    for (int kill = 1; kill <= 200; ++kill) {
        std::cout.flush();  // Or the child would print what is buffered here.
        ChildProcess saver([&] { save_for_ever(folder.path(), confirmed + 2); });
        std::optional<std::string> line = saver.read_line();
        ASSERT_TRUE(line);
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        saver.end(SIGKILL);
        for (; line; line = saver.read_line()) {
            confirmed = std::stoi(*line);
        }
        ASSERT_THAT(SqliteStore(folder.path()).load(), testing::AnyOf(state(confirmed), state(confirmed + 1)))
            << "kill " << kill;
    }
}

/// Whether a name that a copy of the game would have lies in the folder.
bool a_copy_is_named(const std::filesystem::path& folder) {
    return std::ranges::any_of(std::filesystem::directory_iterator(folder), [](const auto& entry) {
        return entry.path().filename().string().starts_with("plenvik.db.damaged-");
    });
}

TEST(StoreCrash, AKillWhileACopyIsMadeLeavesItWholeOrNotThere) {
    const TempFolder folder;
    SqliteStore(folder.path()).flush({{"logo_view", 0.0}, {"rl_name", std::string(64 << 20, 'x')}});
    const std::string found = read_file(folder.path() / "plenvik.db");
    std::cout.flush();
    ChildProcess copier([&] {
        std::cout << "started" << std::endl;
        SqliteStore(folder.path()).keep_aside(Store::Taken::in_part);
        _exit(0);
    });
    ASSERT_TRUE(copier.read_line());
    while (!a_copy_is_named(folder.path())) {
        std::this_thread::yield();
    }
    copier.end(SIGKILL);
    SqliteStore store(folder.path());
    for (const Notice& notice : store.take_notices()) {
        EXPECT_EQ(std::filesystem::file_size(notice.copy), found.size()) << notice.text;
        EXPECT_TRUE(read_file(notice.copy) == found) << notice.text;
    }
}

}  // namespace
}  // namespace plenvik
