/*
 * Lets two automatic players loose on the whole machine and checks its books after each audited
 * takt. Auditor works out the expected credit from the steps about to run, play_a_takt() plays
 * sensibly until the missions are done, and Monkey acts at random. The seeds are fixed, so a
 * failure can be replayed as long as the calls to the generators keep their order.
 */
#include <iostream>
#include <random>

#include <gtest/gtest.h>

#include "support/cabinet.h"

namespace plenvik {
namespace {

/// Checks after every takt what must hold whatever the player does.
class Auditor {
public:
    explicit Auditor(Cabinet& cabinet) : cabinet_(cabinet), z_(cabinet.z) {}

    /// Runs one takt, and names what is wrong after it; null if nothing is.
    const char* takt() {
        // Must come before the takt, because the coming step and the credit ahead of it decide
        // about stake and top-up.
        book(cabinet_.next_step());
        // Emptied each time, or the log would grow through millions of takte.
        cabinet_.takte(1).sound.log.clear();
        // Winnings raise coins and rl_coins alike, while stakes and top-ups change coins alone. A
        // game that costs 30 and wins 80 thus moves both sides by 50.
        if (z_.coins.wert() != start_ + z_.rl_coins + top_ups_ - stakes_) {
            return "the credit does not add up";
        }
        if (z_.stage.pictures().size() > pictures_) {
            return "the stage has grown";
        }
        return counters_in_range() ? nullptr : "a counter is out of range";
    }

    int takte_since_idle() const { return takte_since_idle_; }

private:
    void book(int step) {
        // Three steps take 10 each, which makes the stake of 30 for a game.
        stakes_ += step == 42 || step == 44 || step == 46 ? 10 : 0;
        top_ups_ += step == 34 && z_.coins < 40 ? 500 : 0;
        takte_since_idle_ = step == einstieg::leerlauf.nummer ? 0 : takte_since_idle_ + 1;
    }

    bool counters_in_range() const {
        const auto within = [](int value, int most) { return value >= 0 && value <= most; };
        // mission may reach 51, the state after the last of the fifty, and both point totals must
        // agree with their rl_ counterparts.
        return z_.coins >= 0 && z_.sonderspiele >= 0 && z_.display_lat >= 0 && z_.display_x >= 0 &&
               within(z_.gs_sonderspiele, 5) && within(z_.sterne_rechts, 5) && within(z_.sterne_links, 5) &&
               within(z_.mission, 51) && within(z_.counter, 12) && within(z_.vol, 100) &&
               within(z_.auszahlquote, 100) && within(z_.risiko_automatik_links, 10) &&
               within(z_.risiko_automatik_rechts, 10) && z_.latinum.wert() == z_.rl_latinum &&
               z_.titan.wert() == z_.rl_titan;
    }

    Cabinet& cabinet_;
    const AutomatZustand& z_;
    // Reads z_, which therefore has to be declared, and so initialised, before this member and
    // pictures_.
    std::int64_t start_ = z_.coins.wert() - z_.rl_coins;
    std::size_t pictures_ = z_.stage.pictures().size();
    std::int64_t top_ups_ = 0;
    std::int64_t stakes_ = 0;
    int takte_since_idle_ = 0;
};

/// Gambles four times in five, picks any crate, and takes about ten takte to make up its mind.
void play_a_takt(Cabinet& cabinet, std::mt19937& whim) {
    if (whim() % 10 != 0) {
        return;
    }
    // Either risk button gambles on both ladders, so the right one is enough here.
    if (cabinet.z.button_stop) {
        cabinet.tap(whim() % 5 == 0 ? spot::stop : spot::risk_right);
    } else if (cabinet.z.mauer) {
        cabinet.tap(spot::crate(1 + static_cast<int>(whim() % 4)));
    }
}

TEST(Endurance, APlayerCompletesAllFiftyMissions) {
    constexpr unsigned seed = 50;
    constexpr int patience = 60'000'000;
    constexpr int longest_game = 3'000;
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The player has a generator of its own, so its whims use up none of the machine's draws.
    std::mt19937 whim(seed + 1);
    Cabinet cabinet({}, seed);
    Auditor auditor(cabinet.boot().tap(spot::start).takte(15).tap(spot::autostart));

    int takt = 0;
    for (; cabinet.wall_text() != "Alle 50 Missionen erfüllt!"; ++takt) {
        play_a_takt(cabinet, whim);
        ASSERT_STREQ(auditor.takt(), nullptr) << "takt " << takt << ", before step " << cabinet.next_step();
        ASSERT_LT(auditor.takte_since_idle(), longest_game) << "stalled at step " << cabinet.next_step();
        ASSERT_LT(takt, patience) << cabinet.wall_text();
    }
    std::cout << "All missions done after " << takt << " takte and " << cabinet.z.spiele << " games\n";
}

/// Taps and drags anywhere, more often where there is something to hit, and answers requests with rubbish.
class Monkey {
public:
    Monkey(Cabinet& cabinet, unsigned seed) : cabinet_(cabinet), whim_(seed) {}

    void act() {
        // Of 24 equal chances, press and release get one each, so they often come unpaired; moves
        // get two, taps three, answers one, and the timer the other 16.
        switch (whim_() % 24) {
            case 0:
                return cabinet_.automat.press(somewhere());
            case 1:
                return cabinet_.automat.release(somewhere());
            case 2:
            case 3:
                return cabinet_.automat.move(somewhere());
            case 4:
            case 5:
            case 6:
                cabinet_.tap(somewhere());
                return;
            case 7:
                return answer();
            default:
                return cabinet_.timer.fire();
        }
    }

private:
    Point somewhere() {
        // stop is listed twice, which doubles its chance among the eight entries.
        constexpr std::array controls{spot::risk_left, spot::risk_right, spot::stop,  spot::stop,
                                      spot::autostart, spot::start,      spot::close, Point{565, 45}};
        if (whim_() % 2 == 0) {
            return controls[whim_() % controls.size()];
        }
        // x runs from -20 to 629 and y from -20 to 819, so some points lie left of or above the
        // origin.
        return {static_cast<int>(whim_() % 650) - 20, static_cast<int>(whim_() % 840) - 20};
    }

    void answer() {
        // Among the pieces are a lone % and %C3, which is only the first half of a two-byte UTF-8
        // character.
        constexpr std::array pieces{"ok", ";", ";", "7", "%", "%C3", "ä", "-1e9"};
        // exchange() empties the list before any reply runs, so a request that a reply makes goes
        // into the new list and not into the one being walked.
        for (const FakeHttp::Request& request : std::exchange(cabinet_.http.requests, {})) {
            std::string body = "daten=";
            for (auto count = whim_() % 6; count > 0; --count) {
                body += pieces[whim_() % pieces.size()];
            }
            request.reply(body + ";ok");
        }
    }

    Cabinet& cabinet_;
    std::mt19937 whim_;
};

TEST(Endurance, AMonkeyBreaksNothing) {
    // Passed on from seed to seed, so a later run starts from the game the run before it left.
    Record stored;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Cabinet cabinet(stored, seed);
        Monkey monkey(cabinet, seed + 1000);
        for (int takt = 0; takt < 27; ++takt) {
            monkey.act();
            cabinet.takte(1);
        }
        // Built only after the first 27 takte, because it takes its baselines for credit and
        // pictures when it is constructed.
        Auditor auditor(cabinet);
        for (int takt = 0; takt < 10'000 && !cabinet.ablauf.angehalten(); ++takt) {
            monkey.act();
            ASSERT_STREQ(auditor.takt(), nullptr) << "seed " << seed << ", takt " << takt;
        }
        stored = cabinet.store.record;
    }
    EXPECT_GT(std::get<double>(stored.at("spiele")), 100) << "the monkey hardly got to play";
}

}  // namespace
}  // namespace plenvik
