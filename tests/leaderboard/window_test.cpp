/*
 * Plays the whole machine through taps and reads the leaderboard window back as text, once against
 * a running service that is stopped and restarted, and once with none. Taps only press and
 * release; the machine and its HTTP client advance inside the run loop, so a test has to run takte
 * before it sees a result. The database file carries the players from the setup helper into the
 * service and across its restart.
 */
#include <chrono>
#include <thread>

#include <gmock/gmock.h>

#include "automat/automat.h"
#include "desktop/net/http_client.h"
#include "leaderboard/requests.h"
#include "leaderboard/service.h"
#include "leaderboard/service_process.h"
#include "shell/automat_zustand.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr Point menu_button{300, 250};
constexpr Point left_arrow{70, 740};
constexpr Point right_arrow{530, 740};

/// The real machine with a real HTTP client, for a player who has won 8,40 and has no id yet.
class Game {
public:
    Game(const std::string& address, const std::filesystem::path& folder)
        : http_(make_http_client(address, folder)),
          automat_({fakes_.sound, fakes_.store, *http_, fakes_.random, fakes_.timer, fakes_.host}, address) {
        // By convention "*" turns proxies off for every host, so one set in the environment cannot
        // get between the client and 127.0.0.1.
        setenv("no_proxy", "*", 1);
        fakes_.random.generator.emplace(1);
        run(100);
        // Amounts count hundredths, so 840 is the "8,40" that own_row() expects.
        automat_.zustand().rl_coins = 840;
    }

    void run(int takte) {
        for (int takt = 0; takt < takte; ++takt) {
            http_->poll();
            automat_.takt();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void tap(Point point) {
        automat_.press(point);
        automat_.release(point);
    }

    /// Runs until the window shows something else, or long enough to be sure that it never will.
    std::vector<std::string> next_page() {
        // Call this straight after the tap: a change that came earlier is already in the snapshot
        // and would not be noticed. The limit of 30,000 takte is at least 60 seconds, after which
        // the unchanged rows are returned.
        const std::vector<std::string> before = rows();
        for (int takt = 0; takt < 30'000 && rows() == before; ++takt) {
            run(1);
        }
        return rows();
    }

    /// The rows that are not empty, each as "rank name coins", and "green" after that if it is.
    std::vector<std::string> rows() const {
        std::vector<std::string> rows;
        for (int number = 1; number <= layout::leaderboard_rows; ++number) {
            const auto cell = [&](char column) { return field(column + std::to_string(number)); };
            if (!cell('r').text.empty()) {
                rows.push_back(cell('r').text + ' ' + cell('n').text + ' ' + cell('c').text +
                               (cell('n').background == 0x008000 ? " green" : ""));
            }
        }
        return rows;
    }

    const TextField& field(std::string_view name) const {
        return automat_.stage().find("_fenster_rangliste")->text_field(name);
    }

    const std::string& id() { return automat_.zustand().kundenid; }
    // The name uses the first six digits of the id, so call this only once the machine has one.
    std::string own_row(const std::string& rank) {
        return rank + " Android" + id().substr(0, 6) + " 8,40 green";
    }

private:
    // The order matters: automat_ is built from fakes_ and *http_, so both must be declared before
    // it.
    FakePlatform fakes_;
    std::unique_ptr<HttpClient> http_;
    Automat automat_;
};

void enter_thirteen_better_players(const std::filesystem::path& database) {
    leaderboard::Service service(database);
    // Player 23 gets 2300 and leads, player 11 gets 1100 and is 13th; all beat 840, which leaves
    // rank 14 to the game.
    for (int player = 11; player <= 23; ++player) {
        service.answer(page_request(player, {{"rl_coins", std::to_string(player * 100)}}));
    }
}

TEST(LeaderboardWindow, PagesThroughTheRealServiceAndOutlastsItsAbsence) {
    const TempFolder folder;
    const std::filesystem::path database = folder.path() / "board.db";
    enter_thirteen_better_players(database);
    ServiceProcess service(database);
    Game game("http://127.0.0.1:" + std::to_string(service.port()), folder.path());

    game.tap(menu_button);
    const std::vector<std::string> first_page = game.next_page();
    ASSERT_EQ(first_page.size(), 12);
    EXPECT_EQ(first_page.front(), "1 Android230000 23,00");
    EXPECT_EQ(first_page.back(), "12 Android120000 12,00");
    EXPECT_THAT(game.id(), testing::MatchesRegex("[0-9]{20}"));
    game.run(20);
    EXPECT_EQ(game.field("ra").text, "Dein Rang 14");

    const auto second_page = ElementsAre("13 Android110000 11,00", game.own_row("14"));
    game.tap(right_arrow);
    EXPECT_THAT(game.next_page(), second_page);
    game.tap(right_arrow);
    // Fourteen players fill one page of 12 and one of 2, so the third is empty.
    EXPECT_THAT(game.next_page(), IsEmpty());

    ASSERT_TRUE(service.stop());
    game.tap(left_arrow);
    game.run(60);
    EXPECT_THAT(game.rows(), IsEmpty());
    // The port must be the same, because the game keeps the address it was built with. No further
    // tap follows, so the page has to arrive by itself.
    const ServiceProcess back_again(database, service.port());
    ASSERT_EQ(back_again.port(), service.port());
    EXPECT_THAT(game.next_page(), second_page);
}

TEST(LeaderboardWindow, WorksAtTheFirstStartWithoutAService) {
    const TempFolder folder;
    Game game("", folder.path());
    game.tap(menu_button);
    const std::vector<std::string> page = game.next_page();
    EXPECT_THAT(page, ElementsAre(game.own_row("1")));
}

}  // namespace
}  // namespace plenvik
