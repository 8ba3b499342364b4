/*
 * Checks the two risk ladders and what leads into or out of them: gambles, takes, automatic
 * levels, draws, bonus arrows and stars. The value at stake travels in risiko_vorgabe: entering a
 * step sets it, a gamble replaces it, and a take hands it to the step that pays it. The tables
 * list what each value and each draw must lead to, and Side lets the same test code run on the
 * right and the left column. OnLadder and BeforeTheFirstGame bring a machine to the ladder by two
 * different routes.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/cabinet.h"

namespace plenvik {
namespace {

namespace e = einstieg;

// The steps of one column, with a pointer to its automatic level, so that a test can set
// z.*side.level without knowing which column it has.
struct Side {
    Schritt leiter, win, lose, nehmen;
    int AutomatZustand::*level;
};

constexpr Side right{e::risikoleiter_rechts, e::risiko_win_rechts, e::risiko_lose_rechts, e::nehmen_rechts,
                     &AutomatZustand::risiko_automatik_rechts};
constexpr Side left{e::risikoleiter_links, e::risiko_win_links, e::risiko_lose_links, e::nehmen_links,
                    &AutomatZustand::risiko_automatik_links};

// won and lost are the values that replace wert, and 0 means that nothing is left. level is the
// lowest automatic level that gambles this rung by itself. taken is the step a take leads to, and
// takte_after_take runs from there to idle. On the right, for example, 3000 becomes 4000 or falls
// back to 2001.
struct Rung {
    const Side& side;
    int wert, won, lost, level;
    Schritt taken;
    int takte_after_take;
};

// A value has a meaning only together with its side: 200 stands in both columns, but a win makes
// it 500 on the right and 1 on the left, and a take pays special games on the right and coins on
// the left.
constexpr auto rungs = std::to_array<Rung>({
    {right, 20, 40, 0, 1, e::coins_auszahlen_rechts, 11},
    {right, 40, 80, 0, 1, e::coins_auszahlen_rechts, 14},
    {right, 80, 160, 0, 1, e::coins_auszahlen_rechts, 20},
    {right, 160, 1, 0, 1, e::coins_auszahlen_rechts, 32},
    {right, 200, 500, 0, 2, e::sonder_nehmen_red, 157},
    {right, 500, 1000, 0, 3, e::sonder_nehmen_red, 166},
    {right, 1000, 2000, 0, 4, e::sonder_nehmen_red, 181},
    {right, 2000, 2, 0, 5, e::sonder_nehmen_red, 211},
    {right, 2001, 3000, 0, 7, e::sonder_nehmen_jumbo, 233},
    {right, 3000, 4000, 2001, 8, e::sonder_nehmen_jumbo, 263},
    {right, 4000, 5, 2001, 9, e::sonder_nehmen_jumbo, 293},
    {right, 5, 10, 3000, 10, e::lat_nehmen, 26 + 170},
    {left, 30, 50, 0, 1, e::coins_auszahlen_links, 17},
    {left, 50, 100, 0, 1, e::coins_auszahlen_links, 23},
    {left, 100, 200, 0, 1, e::coins_auszahlen_links, 38},
    {left, 200, 1, 0, 1, e::coins_auszahlen_links, 68},
    {left, 300, 600, 0, 2, e::sonder_nehmen_red, 160},
    {left, 600, 1200, 0, 3, e::sonder_nehmen_red, 169},
    {left, 1200, 2500, 0, 4, e::sonder_nehmen_red, 187},
    {left, 2500, 2, 0, 5, e::sonder_nehmen_red, 226},
    {left, 11, 22, 0, 7, e::giga_show, 107},
    {left, 22, 33, 11, 8, e::giga_show, 107},
    {left, 33, 44, 22, 9, e::giga_show, 107},
    {left, 44, 55, 33, 10, e::giga_show, 107},
});

/// A machine that has just entered a ladder.
struct OnLadder : Cabinet {
    OnLadder(const Side& side, int wert, Record stored = {}) : Cabinet(stored_game(std::move(stored))) {
        // The single takt runs the entry step of the ladder, so that taps meet a ladder already in
        // play.
        boot_into_game().enter(side.leiter, wert).takte(1);
    }

    // The draw has to be queued before the tap that uses it. The left button serves both columns,
    // and two takte later the outcome stands in risiko_vorgabe.
    int gamble(double draw) { return draws({draw}).tap(spot::risk_left).takte(2).z.risiko_vorgabe; }
};

TEST(Ladder, EachCodeIsWonLostAndTakenAsItsRungSays) {
    for (const Rung& rung : rungs) {
        SCOPED_TRACE(rung.wert);
        // A gamble changes the machine, so each outcome gets a fresh one.
        EXPECT_EQ(OnLadder(rung.side, rung.wert).gamble(winning_draw), rung.won);
        EXPECT_EQ(OnLadder(rung.side, rung.wert).gamble(losing_draw), rung.lost);

        OnLadder cabinet(rung.side, rung.wert);
        // One takt leads from the tap to the take step, and the take itself lasts 19.
        EXPECT_EQ(cabinet.tap(spot::stop).run_to(rung.taken), 1 + 19);
        EXPECT_EQ(cabinet.run_to(e::leerlauf), rung.takte_after_take);
    }
}

TEST(Ladder, ALevelGamblesInTheThirdCycleAndALowerOneWaitsForTheTimeout) {
    for (const Rung& rung : rungs) {
        SCOPED_TRACE(rung.wert);
        OnLadder covered(rung.side, rung.wert);
        // At the rung's own level the machine gambles after 27 takte, three cycles of nine. One
        // level lower it waits for the timeout at 117, which is thirteen cycles, and then takes
        // the value.
        covered.z.*rung.side.level = rung.level;
        EXPECT_EQ(covered.draws({winning_draw}).run_to(rung.side.win), 27);

        OnLadder uncovered(rung.side, rung.wert);
        uncovered.z.*rung.side.level = rung.level - 1;
        EXPECT_EQ(uncovered.run_to(rung.side.nehmen), 117);
    }
}

TEST(Ladder, NoLevelGamblesAfterATouchOrWhileBlueGamesArePending) {
    OnLadder touched(right, 20);
    touched.z.risiko_automatik_rechts = 10;
    // The win turns 20 into 40, which level 10 would cover as well, but the touch has switched the
    // level off; the full timeout of 117 starts nine takte later.
    touched.gamble(winning_draw);
    EXPECT_EQ(touched.run_to(right.nehmen), 9 + 117);

    OnLadder blue(right, 1000, {{"gs_sonderspiele", 1.0}});
    blue.z.risiko_automatik_rechts = 10;
    EXPECT_EQ(blue.run_to(right.nehmen), 117);
}

TEST(Ladder, AJumboSeriesSkipsFromTheRight2000To4000) {
    const Record jumbo{{"sonderspiele", masked(4)}, {"jumbo_sonderspiele", 1.0}};
    // In a jumbo series a win on the right at 2000 leads to 4000 instead of 2; the left column
    // keeps its usual step from 2500 to 2.
    EXPECT_EQ(OnLadder(right, 2000, jumbo).gamble(winning_draw), 4000);
    EXPECT_EQ(OnLadder(left, 2500, jumbo).gamble(winning_draw), 2);
}

TEST(Ladder, OfSeveralTapsTheLastOutcomeStandsAndAStopBeatsIt) {
    OnLadder twice(left, 100);
    // Both taps fall before the next takt. The first draws a loss and the second a win that
    // replaces it, so the win step comes up after a single takt.
    EXPECT_EQ(
        twice.draws({losing_draw, winning_draw}).tap(spot::risk_left).tap(spot::risk_right).run_to(left.win),
        1);

    OnLadder stopped(left, 100);
    // Here the stop comes first, and the losing gamble tapped after it does not undo it.
    EXPECT_EQ(stopped.tap(spot::stop).draws({losing_draw}).tap(spot::risk_left).run_to(left.nehmen), 1);
}

TEST(Ladder, TheTopRungsAreTakenAtOnce) {
    // 10 and 55 have nothing above them to gamble for, so they are taken without a tap. Each total
    // starts with the 19 takte of the take, followed by the payout.
    OnLadder latinum(right, 10);
    EXPECT_EQ(latinum.run_to(e::leerlauf), 19 + 55 + 170);
    EXPECT_EQ(latinum.z.display_lat.wert(), 10);
    EXPECT_EQ(latinum.z.latinum.wert(), 1);

    OnLadder titan(left, 55);
    EXPECT_EQ(titan.run_to(e::leerlauf), 19 + 138);
    EXPECT_EQ(titan.z.gs_sonderspiele, 5);
    EXPECT_EQ(titan.z.titan_plus, 1);
}

TEST(Ladder, ACodeOutsideTheTablesLeadsBackToTheIdlePass) {
    for (const Schritt entry : {right.leiter, left.leiter, e::aussp_mitte_treffer_rechts,
                                e::aussp_oben_treffer_links, e::bonuspfeil_ausloesen, right.nehmen}) {
        // None of these values is in a table. The machine must be back at idle within the 19 takte
        // that a take lasts, and the credit must still be the initial 5000.
        for (const int wert : {-7, 0, 3, 99'999}) {
            Cabinet cabinet;
            EXPECT_LE(cabinet.boot_into_game().enter(entry, wert).run_to(e::leerlauf), 19);
            EXPECT_EQ(cabinet.z.coins.wert(), 5000);
        }
    }
}

// Four limits split a draw into five outcomes, so werte has one entry more than
// last_zufall_of_rung, and a limit itself belongs to the lower rung. In the first row 50 gives 20,
// 51 gives 40 and 96 gives 1. takte counts from start to the ladder, and takte_when_stopped from
// the stop to the step that draws.
struct Draw {
    Schritt start, ziehen, leiter;
    int takte, takte_when_stopped;
    std::array<int, 4> last_zufall_of_rung;
    std::array<int, 5> werte;
};

constexpr auto draws = std::to_array<Draw>({
    {e::aussp_unten_rechts,
     e::aussp_unten_ziehen_rechts,
     right.leiter,
     68,
     1,
     {50, 60, 70, 95},
     {20, 40, 80, 160, 1}},
    {e::aussp_mitte_rechts,
     e::aussp_mitte_ziehen_rechts,
     right.leiter,
     90,
     2,
     {50, 80, 90, 95},
     {200, 500, 1000, 2000, 2}},
    {e::aussp_oben_rechts,
     e::aussp_oben_ziehen_rechts,
     right.leiter,
     92,
     1,
     {50, 89, 91, 98},
     {2001, 3000, 4000, 5, 10}},
    {e::aussp_unten_links,
     e::aussp_unten_ziehen_links,
     left.leiter,
     68,
     1,
     {50, 60, 70, 95},
     {30, 50, 100, 200, 1}},
    {e::aussp_mitte_links,
     e::aussp_mitte_ziehen_links,
     left.leiter,
     90,
     1,
     {50, 80, 90, 95},
     {300, 600, 1200, 2500, 2}},
    {e::aussp_oben_links,
     e::aussp_oben_ziehen_links,
     left.leiter,
     92,
     1,
     {50, 89, 91, 98},
     {11, 22, 33, 44, 55}},
});

TEST(Draws, RunTheirTimeUnlessTheyAreStopped) {
    Cabinet cabinet;
    cabinet.boot_into_game();
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.start.nummer);
        EXPECT_EQ(cabinet.enter(draw.start).run_to(draw.leiter), draw.takte);
        EXPECT_EQ(cabinet.enter(draw.start).takte(1).tap(spot::stop).run_to(draw.ziehen),
                  draw.takte_when_stopped);
    }
}

TEST(Draws, PickByTheirThresholds) {
    Cabinet cabinet;
    cabinet.boot_into_game();
    for (const Draw& draw : draws) {
        const auto picked = [&](double zufall) {
            return cabinet.draws({zufall / 100}).enter(draw.ziehen).takte(1).z.risiko_vorgabe;
        };
        for (std::size_t i = 0; i < draw.last_zufall_of_rung.size(); ++i) {
            // The draw is rounded to a whole number: 50.49 becomes 50 and stays on its rung, while
            // 50.51 becomes 51 and moves to the next.
            EXPECT_EQ(picked(draw.last_zufall_of_rung[i] + 0.49), draw.werte[i]);
            EXPECT_EQ(picked(draw.last_zufall_of_rung[i] + 0.51), draw.werte[i + 1]);
        }
        EXPECT_EQ(picked(0), draw.werte.front());
        EXPECT_EQ(picked(99.99), draw.werte.back());
    }
}

TEST(BonusArrows, AreLitByALossAndChainOnTheNextVisit) {
    OnLadder cabinet(left, 600, {{"pfeil_1", 1.0}, {"pfeil_3", 1.0}});
    cabinet.gamble(losing_draw);
    EXPECT_EQ(cabinet.run_to(e::leerlauf), 9 + 12);
    // Two arrows come from the record, and the loss at 600 lights the third.
    EXPECT_EQ(cabinet.sightings("bonuspfeil_links_on").size(), 3);

    // An arrow lifts the value by one rung and takes 18 takte: 300 becomes 600, then 1200, then
    // 2500, and each arrow goes out as it is used.
    cabinet.enter(left.leiter, 300).takte(3 * (1 + 17));
    EXPECT_EQ(cabinet.z.risiko_vorgabe, 2500);
    EXPECT_EQ(cabinet.z.miss_bonuspfeile_aus, 3);
    EXPECT_FALSE(cabinet.shows("bonuspfeil_links_on"));
}

TEST(Stars, TheFifthStartsADrawThatNoTapCutsShort) {
    struct Case {
        const Side& side;
        int wert;
        std::string key;
        Schritt draw;
        long stops;
    };
    for (const Case& c : {Case{right, 2000, "sterne_rechts", e::sternenausspielung_rechts, 1},
                          Case{left, 2500, "sterne_links", e::sternenausspielung_links, 0}}) {
        // With four stars stored, a single loss at 2000 or 2500 brings the fifth.
        OnLadder cabinet(c.side, c.wert, {{c.key, 4.0}});
        cabinet.gamble(losing_draw);
        EXPECT_EQ(cabinet.run_to(c.draw), 9 + 3 + 19 + 3);
        EXPECT_EQ(cabinet.stored(c.key), 5) << "so that a draw cut off by a crash is played again";

        // Cleared so that only the sounds of the star draw itself are counted below.
        cabinet.sound.log.clear();
        // The draw lasts 103 takte in all. Unlike the six draws above, which a stop ends within
        // two takte, it must still run the other 83.
        EXPECT_EQ(cabinet.takte(20).tap(spot::stop).tap(spot::risk_right).run_to(c.side.leiter), 103 - 20);
        EXPECT_EQ(std::ranges::count(cabinet.sound.log, "stop"), c.stops);
    }
}

/// A column and what lights its lowest rungs before the first game of a run.
struct Column {
    const Side& side;
    std::string stars;
    Point risk_button;
    std::string lowest_rung;
};

const Column right_column{right, "sterne_rechts", spot::risk_right, "aussp_20_on"};
const Column left_column{left, "sterne_links", spot::risk_left, "aussp_30_on"};

/// A run that starts with a stored five-star draw. Before its first game, the display of the automatic risk
/// level blinks the lowest rungs of the column on which the ladder gambles the pick.
struct BeforeTheFirstGame : Cabinet {
    explicit BeforeTheFirstGame(const Column& column) : Cabinet(stored_game({{column.stars, 5.0}})) {
        // Five stored stars bring up the star draw without a game being played. The 0.0 is queued
        // ahead of it, and run_to() returns with the ladder step still to come.
        boot().tap(spot::start).takte(20).tap(column.risk_button).draws({0.0}).run_to(column.side.leiter);
    }
};

TEST(Ladder, OnlyTheRightLossAndTakeBlinkLeaveTheOtherRungsLitOnTheirDarkTakte) {
    // lamp_alone means that the blink switches only its own lamp, so rungs lit by the display stay
    // lit on its dark takt. Where it is false, the dark takt puts them out too.
    struct Case {
        const Column& column;
        Schritt Side::*blink;
        std::optional<double> draw;  ///< A gamble's outcome, or nothing for a take.
        int takte;
        bool lamp_alone;
    };
    const auto cases = std::to_array<Case>({
        {right_column, &Side::win, winning_draw, 7, false},
        {right_column, &Side::lose, losing_draw, 7, true},
        {right_column, &Side::nehmen, std::nullopt, 17, true},
        {left_column, &Side::win, winning_draw, 7, false},
        {left_column, &Side::lose, losing_draw, 7, false},
        {left_column, &Side::nehmen, std::nullopt, 17, false},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE((c.column.side.*c.blink).nummer);
        int seen = 0;
        // Deciding one takt later turns the blink against the display's rhythm of two lit takte and two dark.
        for (const int wait : {1, 2}) {
            BeforeTheFirstGame cabinet(c.column);
            cabinet.takte(wait);
            if (c.draw) {
                cabinet.draws({*c.draw}).tap(c.column.risk_button);
            } else {
                cabinet.tap(spot::stop);
            }
            cabinet.run_to(c.column.side.*c.blink);

            // After the blink's first step, and then after each takt of the blink, lit at even takte.
            std::vector<bool> lit;
            // Takes one sample more than the blink has takte, which keeps lit[takt + 2] below in
            // range: 7 takte give 8 samples, and the last takt tried is 4, which reads lit[6].
            for (int takt = 0; takt <= c.takte; ++takt) {
                lit.push_back(cabinet.takte(1).shows(c.column.lowest_rung));
            }
            for (int takt = 0; takt + 1 < c.takte; takt += 2) {
                if (lit[takt + 1] && !lit[takt]) {
                    // The display has lit its rungs as the blink lit its lamp; a dark takt follows.
                    ++seen;
                    EXPECT_EQ(lit[takt + 2], c.lamp_alone) << "at takt " << takt + 1 << " of the blink";
                }
            }
        }
        // Without this the test would pass even if display and lamp never came on together in
        // either rhythm.
        EXPECT_GT(seen, 0);
    }
}

}  // namespace
}  // namespace plenvik
