// Drives the real program under Xvfb. Beside it the same machine runs on the fake platform, and tells
// what the screen has to show, so that no test waits for a guessed time.

#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include "database/database.h"
#include "desktop/storage/sqlite_store.h"
#include "desktop/window/message_box.h"
#include "desktop/window/notice_plate.h"
#include "support/cabinet.h"
#include "support/small_disk.h"
#include "window/desktop.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr Size natural_size{stage_box.width, stage_box.height};
constexpr Box credit{360, 3, 240, 36};
constexpr Box autostart_button{330, 700, 110, 90};
constexpr Box wall{146, 590, 318, 88};
constexpr int plate_bottom = NoticePlate::place.y + NoticePlate::place.height;
constexpr Box below_plate{0, plate_bottom, stage_box.width, stage_box.height - plate_bottom};

class Program : public testing::Test {
protected:
    /// What the running game has saved; -1 before its first flush.
    double stored(std::string_view key) const {
        if (!fs::exists(folder / "plenvik.db")) {
            return -1;
        }
        try {
            Database database(folder / "plenvik.db", std::chrono::seconds(5));
            Statement row = database.query("SELECT value FROM record WHERE key = ?1", key);
            return row.step() ? row.real(0) : -1;
        } catch (const DatabaseError&) {
            return -1;
        }
    }

    /// All that a start without a window prints; it must fail.
    std::vector<std::string> complaints(const fs::path& program, const std::string& display) const {
        const auto attempt = launch({program}, display, data_home.path());
        std::vector<std::string> lines;
        while (auto line = attempt->read_line()) {
            lines.push_back(*line);
        }
        EXPECT_FALSE(attempt->wait());
        return lines;
    }

    /// Once the windows of a game that ended before are gone, which they are only a moment after its end.
    void launch_game(const fs::path& program = GAME_PROGRAM) {
        ASSERT_TRUE(desktop.await_no_window());
        game = launch({program}, desktop.display(), data_home.path());
    }

    void start(Size size, const fs::path& program = GAME_PROGRAM) {
        ASSERT_NO_FATAL_FAILURE(launch_game(program));
        desktop.place_window(size);
        ASSERT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu"));
    }

    /// Presses until the button shows the press, which it does not while the menu is still leaving.
    void switch_autoplay_on() {
        Cabinet pressed;
        pressed.boot_into_game().automat.press(spot::autostart);
        const auto shows_press = desktop.shows(pressed.z.stage, autostart_button);
        const auto try_it = [&] {
            desktop.press(spot::autostart);
            const bool answered = eventually(shows_press, std::chrono::seconds(3));
            desktop.release(answered ? spot::autostart : Point{305, 400});
            return answered;
        };
        ASSERT_TRUE(desktop.await(try_it, "the Autostart button to show its press"));
    }

    testing::AssertionResult take_wins_until(const std::function<bool()>& done,
                                             const std::string& what) const {
        return desktop.await(
            [&] {
                desktop.click(spot::stop);
                return done();
            },
            what);
    }

    testing::AssertionResult saved(std::string_view key, double value) const {
        return desktop.await([=, this] { return stored(key) == value; },
                             std::string(key) + " saved as " + std::to_string(value));
    }

    /// Copies that an earlier run kept aside, numbered from 1, none of them told yet.
    void keep_copies(int count) const {
        fs::create_directories(folder);
        for (int copy = 1; copy <= count; ++copy) {
            write_file(kept_copy(copy), "kept by an earlier run");
            fs::remove(kept_copy(copy).string() + ".ok");
        }
    }

    fs::path kept_copy(int copy) const { return folder / ("plenvik.db.damaged-" + std::to_string(copy)); }

    /// Whether the player has given the OK to the notice of that copy.
    bool confirmed(int copy) const { return fs::exists(kept_copy(copy).string() + ".ok"); }

    /// Starts the game with three copies kept aside, and waits until the first notice has shown its moment.
    void read_the_first_of_three_notices(std::string& first) {
        keep_copies(3);
        ASSERT_NO_FATAL_FAILURE(launch_game());
        ASSERT_TRUE(desktop.await([&] { return desktop.shows_notice(); }, "a notice"));
        std::this_thread::sleep_for(std::chrono::milliseconds(OkButton::moment_to_read) +
                                    std::chrono::milliseconds(100));
        first = desktop.notice_picture();
    }

    void open_settings() {
        Cabinet settings;
        desktop.click(spot::settings);
        ASSERT_TRUE(
            desktop.await(desktop.shows(settings.boot().open(spot::settings).z.stage), "the settings"));
    }

    TempFolder data_home;
    fs::path folder = data_home.path() / "plenvik";
    Desktop desktop;
    std::unique_ptr<ChildProcess> game;
    Cabinet resting;
    const Cabinet& menu = resting.boot();
};

TEST_F(Program, IsPlayedWithTheMouseAndShowsTheResultAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(start(natural_size));
    desktop.click(spot::start);
    ASSERT_NO_FATAL_FAILURE(switch_autoplay_on());
    ASSERT_TRUE(take_wins_until([&] { return stored("spiele") >= 1; }, "a game played and saved"));
    desktop.click(spot::menu);
    ASSERT_TRUE(take_wins_until(desktop.shows(menu.z.stage), "the menu"));

    ASSERT_NO_FATAL_FAILURE(open_settings());
    const Point volume_head = Point{20, 100} + menu.z.windows_einst_a->child("slider").place + Point{60, 0};
    desktop.press(volume_head);
    desktop.release(volume_head + Point{100, 30});
    ASSERT_TRUE(saved("vol", 80));

    desktop.click(spot::close);
    ASSERT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu"));
    ASSERT_TRUE(desktop.await(
        [&] {
            desktop.click(spot::quit);
            return !desktop.has_window("^Plenvik$");
        },
        "the game's window to close at BEENDEN"));
    EXPECT_TRUE(game->wait());

    Cabinet result(SqliteStore(folder).load());
    result.boot_into_game().timer.fire();
    EXPECT_THAT(result.wall_text(), testing::Not(HasSubstr("100 Spiele")));
    ASSERT_NO_FATAL_FAILURE(start(natural_size));
    desktop.click(spot::start);
    EXPECT_TRUE(desktop.await(desktop.shows(result.z.stage, credit), "the credit of the last run"));
    EXPECT_TRUE(desktop.await(desktop.shows(result.z.stage, wall), "the wall of the last run"));
}

TEST_F(Program, FillsTheScreenAtFullScreenAndTakesClicksAtTheRightSpotInBothScalingsAndEndsOnSigterm) {
    constexpr Size wide{1000, 500};
    ASSERT_NO_FATAL_FAILURE(start(wide));
    ASSERT_NO_FATAL_FAILURE(open_settings());
    Cabinet settings;
    settings.boot().open(spot::settings);
    const auto tap = [&](Point point) {
        desktop.click(point);
        settings.tap(point);
    };
    tap({555, 235});  // The toggle's lower right corner.
    ASSERT_TRUE(saved("einst_titelsound", 0));

    // There is no window manager, so the game itself has to take the whole screen, and then give it back.
    tap(spot::full_screen);
    desktop.scaling = Scaling::exact_fit;
    ASSERT_TRUE(desktop.await_window(Desktop::screen)) << desktop.window_geometry();
    EXPECT_TRUE(desktop.await(desktop.shows(settings.z.stage), "the settings over the whole screen"));
    tap({54, 264});  // The other toggle's upper left corner, where there was only a margin.
    ASSERT_TRUE(saved("einst_risikosound", 0));

    tap(spot::full_screen);
    desktop.scaling = Scaling::show_all;
    ASSERT_TRUE(desktop.await_window(wide)) << desktop.window_geometry();
    EXPECT_TRUE(desktop.await(desktop.shows(settings.z.stage), "the settings in the window"));
    desktop.click(spot::close);
    EXPECT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu"));

    EXPECT_TRUE(game->end(SIGTERM));
}

TEST_F(Program, ASecondCopySaysSoAndEnds) {
    const SqliteStore first_copy(folder);
    EXPECT_THAT(complaints(GAME_PROGRAM, ""), ElementsAre(HasSubstr("läuft bereits")));

    ASSERT_NO_FATAL_FAILURE(launch_game());
    ASSERT_TRUE(desktop.await([&] { return desktop.has_window("Hinweis"); }, "a notice"));
    ASSERT_TRUE(desktop.press_ok());
    EXPECT_FALSE(game->wait());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Program, ARunThatCannotSaveSaysSoInAWindowAndIsPlayed) {
    SqliteStore(folder).flush({{"logo_view", 0.0}, {"coins", 12193.0}});
    Database locker(folder / "plenvik.db", std::chrono::seconds(0));
    locker.execute("BEGIN EXCLUSIVE");

    ASSERT_NO_FATAL_FAILURE(launch_game());
    ASSERT_TRUE(desktop.await([&] { return desktop.has_window("Hinweis"); }, "a notice"));
    EXPECT_THAT(game->read_line(), testing::Optional(HasSubstr("lässt sich nicht laden")));
    ASSERT_TRUE(desktop.press_ok());
    desktop.place_window(natural_size);
    ASSERT_TRUE(desktop.await(desktop.shows(menu.z.stage, below_plate), "the menu below the plate"));
    EXPECT_FALSE(desktop.shows(menu.z.stage, NoticePlate::place)()) << "The plate says so during play, too.";
    EXPECT_TRUE(game->end(SIGTERM));
}

TEST_F(Program, ASaveThatFailsInPlayIsShownOnTheCabinetUntilSavingWorksAgain) {
    std::optional<SmallDisk> disk;
    if (const std::string why = make_small_disk(disk, folder); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ASSERT_NO_FATAL_FAILURE(start(natural_size));
    ASSERT_TRUE(saved("einst_titelsound", 1));
    disk->fill();
    ASSERT_NO_FATAL_FAILURE(open_settings());
    desktop.click(spot::title_music);

    // The plate stands over the cabinet, and play goes on beside it.
    const auto plate_hidden = desktop.shows(menu.z.stage, NoticePlate::place);
    desktop.click(spot::close);
    EXPECT_TRUE(desktop.await([&] { return !plate_hidden(); }, "the plate"));
    EXPECT_TRUE(desktop.await(desktop.shows(menu.z.stage, below_plate), "the menu below the plate"));
    EXPECT_THAT(game->read_line(), testing::Optional(HasSubstr("full")));
    EXPECT_FALSE(plate_hidden());

    disk->make_room();
    EXPECT_TRUE(saved("einst_titelsound", 0));
    EXPECT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu without the plate"));
    EXPECT_TRUE(game->end(SIGTERM));
}

TEST_F(Program, AGameThatWasNotReadWholeIsToldOfInAWindowBeforePlay) {
    SqliteStore(folder).flush({{"logo_view", 0.0}, {"coins", 1'000'000.0}});
    const std::string found = read_file(folder / "plenvik.db");
    ASSERT_NO_FATAL_FAILURE(launch_game());
    ASSERT_TRUE(desktop.await([&] { return desktop.has_window("Hinweis"); }, "a notice"));
    EXPECT_EQ(read_file(folder / "plenvik.db.damaged-1"), found)
        << "the copy that the notice names lies there";
    ASSERT_TRUE(desktop.press_ok());
    desktop.place_window(natural_size);
    ASSERT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu"));
    EXPECT_TRUE(game->end(SIGTERM));
    EXPECT_EQ(read_file(folder / "plenvik.db.damaged-1"), found);
    EXPECT_FALSE(fs::exists(folder / "plenvik.db.damaged-2"));
}

/// True once the process has exited, though nobody has waited for it yet.
bool has_exited(pid_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string number;
    std::string name;
    std::string state;
    stat >> number >> name >> state;
    return state.empty() || state == "Z";
}

TEST_F(Program, ANoticeOfAGameKeptAsideOutlivesEveryEndUntilItsOk) {
    fs::create_directory(folder);
    write_file(folder / "plenvik.db", "This is no database.");
    const auto start_with_notice = [&] {
        ASSERT_NO_FATAL_FAILURE(launch_game());
        ASSERT_TRUE(desktop.await([&] { return desktop.shows_notice(); }, "a notice"));
    };
    const auto has_ended = [&] {
        return desktop.await([&] { return has_exited(game->id()); }, "the game to end");
    };
    ASSERT_NO_FATAL_FAILURE(start_with_notice());
    kill(game->id(), SIGTERM);
    EXPECT_TRUE(has_ended()) << "the notice took the request to end";

    // A click away from the OK does nothing, and the game ends at the request that comes after it.
    ASSERT_NO_FATAL_FAILURE(start_with_notice());
    for (const SDL_Point away : {SDL_Point{260, 50}, {260, 140}, {150, 217}, {380, 217}, {260, 244}}) {
        ASSERT_TRUE(desktop.click_notice(away));
    }
    ASSERT_TRUE(desktop.request_close("^Plenvik$"));
    EXPECT_TRUE(has_ended()) << "the notice took the request to close the game's window";

    ASSERT_NO_FATAL_FAILURE(start_with_notice());
    EXPECT_FALSE(eventually([&] { return !desktop.has_window("Hinweis"); }, std::chrono::seconds(5)))
        << "the notice went by itself";
    // The close button of the notice's own window, as a window manager would pass it on.
    ASSERT_TRUE(desktop.request_close("Hinweis"));
    desktop.place_window(natural_size);
    EXPECT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu")) << "the game did not go on";
    EXPECT_TRUE(game->end(SIGTERM));

    ASSERT_NO_FATAL_FAILURE(start(natural_size));
    EXPECT_FALSE(desktop.has_window("Hinweis"));
    EXPECT_TRUE(fs::exists(folder / "plenvik.db.damaged-1"));
    EXPECT_TRUE(game->end(SIGTERM));
}

TEST_F(Program, ADoubleClickOnTheOkOfANoticeEndsThatNoticeAndNoOther) {
    using namespace std::chrono_literals;
    for (const auto apart : {80ms, 200ms, 400ms}) {
        SCOPED_TRACE(apart.count());
        std::string first;
        ASSERT_NO_FATAL_FAILURE(read_the_first_of_three_notices(first));
        ASSERT_TRUE(desktop.click_notice({260, 217}, 2, apart));
        ASSERT_TRUE(desktop.await([&] { return confirmed(1); }, "the OK of the first notice"));
        ASSERT_TRUE(desktop.await_notice_gone(first)) << "the next notice did not show";
        // Where the second click had ended the next notice, the OK that follows would end the third.
        ASSERT_TRUE(desktop.press_ok());
        EXPECT_TRUE(confirmed(2));
        EXPECT_FALSE(confirmed(3)) << "the second click ended the next notice";
        game->end(SIGTERM);
    }
}

TEST_F(Program, AReturnHeldDownEndsTheNoticeThatItWasPressedOnAndNoOther) {
    using namespace std::chrono_literals;
    for (const auto held : {2s, 4s}) {
        SCOPED_TRACE(held.count());
        std::string first;
        ASSERT_NO_FATAL_FAILURE(read_the_first_of_three_notices(first));
        desktop.hold_key("Return", held);
        ASSERT_TRUE(desktop.await([&] { return confirmed(1); }, "the OK of the first notice"))
            << "the press did not end the first notice";
        ASSERT_TRUE(desktop.await_notice_gone(first)) << "the next notice did not show";

        // A press of its own ends the notice that shows, once that notice has shown its moment; where the key
        // held down had ended the next notice, this press would end the third.
        std::this_thread::sleep_for(std::chrono::milliseconds(OkButton::moment_to_read) + 100ms);
        const std::string second = desktop.notice_picture();
        desktop.hold_key("Return", 50ms);
        ASSERT_TRUE(desktop.await_notice_gone(second)) << "a new press did not end the next notice";
        EXPECT_TRUE(confirmed(2));
        EXPECT_FALSE(confirmed(3)) << "the key held down ended the next notice";
        game->end(SIGTERM);
    }
}

TEST_F(Program, ManyNoticesInARowEachEndAtTheirOkAndTheGameGoesOn) {
    // Each notice's window goes as its OK is taken, while the X server may still hold a message to it, so
    // that end is tried many times over.
    constexpr int notices = 20;
    keep_copies(notices);
    const auto last_words = [&] {
        game->end(SIGTERM);
        std::string said;
        while (const auto line = game->read_line()) {
            said += *line + '\n';
        }
        return said;
    };
    ASSERT_NO_FATAL_FAILURE(launch_game());
    for (int number = 1; number <= notices; ++number) {
        ASSERT_TRUE(desktop.press_ok()) << "at notice " << number << ", and the game said:\n" << last_words();
        ASSERT_TRUE(confirmed(number)) << "no OK for notice " << number << ", and the game said:\n"
                                       << last_words();
        EXPECT_FALSE(confirmed(number + 1)) << "the OK of notice " << number << " ended the next one too";
    }
    desktop.place_window(natural_size);
    EXPECT_TRUE(desktop.await(desktop.shows(menu.z.stage), "the menu")) << last_words();
    EXPECT_TRUE(game->end(SIGTERM));
}

TEST_F(Program, RunsFromAnInstallationAndNamesWhatThatLacks) {
    const TempFolder prefix;
    ASSERT_EQ(std::system((CMAKE_INSTALL " --prefix " + prefix.path().string() + " >/dev/null").c_str()), 0);
    const fs::path program = prefix.path() / "bin/plenvik";
    EXPECT_TRUE(fs::exists(prefix.path() / "share/applications/plenvik.desktop"));
    EXPECT_TRUE(fs::exists(prefix.path() / "share/icons/hicolor/256x256/apps/plenvik.png"));
    // The game's data lie where games keep theirs, and none in the folder where one user's stored game lies
    // after an installation into the home.
    const fs::path data = prefix.path() / "share/games/plenvik";
    for (const char* kind : {"pictures", "sounds", "fonts"}) {
        ASSERT_TRUE(fs::is_directory(data / kind) && !fs::is_empty(data / kind)) << kind;
    }
    EXPECT_FALSE(fs::exists(prefix.path() / "share/plenvik"));
    // The fonts' licences ask for their text and the copyright notice to travel with the font.
    const fs::path fonts = data / "fonts";
    EXPECT_THAT(read_file(fonts / "display.otf.copyright"),
                AllOf(HasSubstr("Copyright"), HasSubstr("SIL OPEN FONT LICENSE Version 1.1")));
    EXPECT_THAT(read_file(fonts / "text.ttf.copyright"), HasSubstr("Copyright: 2015, Google Inc."));
    EXPECT_THAT(read_file(fonts / "text.ttf.licence"), HasSubstr("Apache License"));
    for (const char* font : {"hebrew.ttf", "arabic.ttf", "devanagari.ttf", "thai.ttf"}) {
        EXPECT_THAT(read_file(fonts / (font + std::string(".copyright"))),
                    AllOf(HasSubstr("Google Inc."), HasSubstr("The goals of the Open Font License")))
            << font;
    }
    ASSERT_NO_FATAL_FAILURE(start(natural_size, program));
    game->end(SIGTERM);

    // A start that got as far as the store would move this aside.
    write_file(folder / "plenvik.db", "damaged");
    EXPECT_THAT(complaints(program, ""), ElementsAre(HasSubstr("Bildschirm")));
    write_file(fonts / "text.ttf", "no font");
    EXPECT_THAT(complaints(program, desktop.display()), ElementsAre(HasSubstr("text.ttf")));
    fs::remove(data / "pictures/w_lat_on.png");
    EXPECT_THAT(complaints(program, desktop.display()), ElementsAre(HasSubstr("w_lat_on.png")));
    EXPECT_EQ(read_file(folder / "plenvik.db"), "damaged");
}

}  // namespace
}  // namespace plenvik
