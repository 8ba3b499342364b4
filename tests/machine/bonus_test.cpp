/*
 * Plays stretches of the assembled machine through Cabinet: a test loads a stored game, enters a
 * step or taps a control, runs takte, and reads the state, pictures, sounds or record. It covers
 * the mission wall, the blue game with its crates, the exchange of special games for Titan points,
 * and the shows that must run their full length. Random draws are queued before the step that uses
 * them, and run_to() returns the takte it took, so durations are checked as well.
 */
#include <gmock/gmock.h>

#include "support/cabinet.h"

namespace plenvik {
namespace {

constexpr Schritt crate_choice{1851};

TEST(Missions, TheWallNamesWhatIsLeft) {
    struct Case {
        double mission;
        StoredValue progress;
        std::string_view text;
    };
    // The wall shows the target less the progress: 100 - 37 leaves 63, and 80 - 48.20 leaves 31.8
    // without the trailing zero. Progress past the target is not clamped, so 10 of 8 reads -2. The
    // coin missions here store their progress as text with two decimals, the others as a number.
    for (const Case& c : std::vector<Case>{
             {1, 37.0, "1) Erreiche 63 Spiele und erhalte 1 Latinum!"},
             {26, 10.0, "26) Erspiele -2 blaue Spielepunkte und erhalte 1 Titan!"},
             {31, "48.20", "31) Erspiele 31.8 Coins zusätzlich und erhalte 1 Titan!"},
             {40, "0.00", "40) Verliere 80 Coins beim Risiko und erhalte 1 Titan!"},
             {43, 9.0, "43) Erreiche 22 Titan Punkte auf der Anzeige und erhalte 8 Latinum!"},
             {51, 0.0, "Alle 50 Missionen erfüllt!"},
         }) {
        Cabinet cabinet(stored_game({{"mission", c.mission}, {"miss_aktuell", c.progress}}));
        EXPECT_EQ(cabinet.takte(3).wall_text(), c.text);
    }
}

TEST(Missions, CoinsCountToTheHundredthAndARewardStartsTheNextAfresh) {
    Cabinet cabinet(stored_game({{"mission", 31.0}, {"miss_aktuell", "79.70"}}));
    // A coin is 100 units, so the payout of 30 adds 0.30 and lifts 79.70 to exactly 80.00. The 19
    // stones counted beforehand must not carry over, or the wall would ask for 1 instead of 20.
    cabinet.boot_into_game().z.miss_lat_steine = 19;
    cabinet.enter(einstieg::coins_auszahlen_links, 30).run_to(einstieg::mission_erfuellt);
    EXPECT_EQ(cabinet.run_to(einstieg::leerlauf), 16 + 67 + 13);
    EXPECT_EQ(cabinet.takte(40).wall_text(), "32) Setze 20 Latinum Steine und erhalte 1 Titan!");
    EXPECT_EQ(cabinet.stored("titan"), masked(1));
}

/// A blue game that waits for the player's choice.
struct AtTheCrates : Cabinet {
    explicit AtTheCrates(double games) : Cabinet(stored_game({{"gs_sonderspiele", games}})) {
        boot_into_game().tap(spot::autostart).run_to(crate_choice);
    }
};

TEST(BlueGame, DrawsEachPrizeInItsRangeAndGivesIt) {
    struct Case {
        int lowest, highest;
        std::string_view picture;
        Schritt next;
        std::function<bool(const AutomatZustand&)> given;
    };
    const Schritt mitte = einstieg::aussp_mitte_treffer_rechts;
    const Schritt oben = einstieg::aussp_oben_treffer_rechts;
    for (const Case& c : std::vector<Case>{
             {0, 29, "gewinn_100_coins", einstieg::leerlauf, [](auto& z) { return z.coins == 15'000; }},
             {30, 54, "gewinn_1_star", einstieg::leerlauf, [](auto& z) { return z.sterne_rechts_setzen; }},
             {55, 73, "gewinn_10s", mitte, [](auto& z) { return z.risiko_vorgabe == 1000; }},
             {74, 84, "gewinn_20s", mitte, [](auto& z) { return z.risiko_vorgabe == 2000; }},
             {85, 91, "gewinn_20j", oben, [](auto& z) { return z.risiko_vorgabe == 2001; }},
             {92, 97, "gewinn_2_lat", einstieg::leerlauf, [](auto& z) { return z.latinum_plus == 2; }},
             {98, 100, "gewinn_1_titan", einstieg::leerlauf, [](auto& z) { return z.titan_plus == 1; }},
         }) {
        // Tries both ends of the range. Staying 0.01 below the upper end keeps the last draw at
        // 0.9999, under 1.
        for (const double zufall : {c.lowest + 0.0, c.highest - 0.01}) {
            AtTheCrates cabinet(2);
            cabinet.draws({zufall / 100}).tap(spot::crate(3)).run_to(c.next);
            EXPECT_TRUE(cabinet.shows(c.picture) && c.given(cabinet.z)) << zufall;
            EXPECT_EQ(cabinet.z.gs_sonderspiele, 1);
        }
    }
}

TEST(BlueGame, ATapAfterThePickDoesNotMoveThePrize) {
    AtTheCrates cabinet(1);
    // 0.4 falls into the range from 30 to 54, the star. Running one step past the draw puts the
    // second tap after the pick, so the star must appear once and crate 1 must keep its question
    // mark.
    cabinet.draws({0.4}).tap(spot::crate(4)).run_to(einstieg::kisten_preis_ziehen + 1);
    cabinet.tap(spot::crate(1)).takte(1);
    EXPECT_THAT(cabinet.sightings("gewinn_1_star"), testing::ElementsAre(Point{396, 570}));
    EXPECT_TRUE(cabinet.shows("_kiste_fragezeichen_1"));
    EXPECT_EQ(cabinet.z.miss_rechte_kiste, 1);
    EXPECT_EQ(cabinet.z.miss_linke_kiste, 0);
}

TEST(BlueGame, AnEarlyTapIsForgottenAndTheMusicStartsOnceASeries) {
    AtTheCrates cabinet(2);
    // This stops ten steps before the second choice opens. If the tap on crate 2 were remembered,
    // 300 takte would carry the machine past the waiting steps 1851 and 1852.
    cabinet.draws({0.95}).tap(spot::crate(1)).run_to(crate_choice + -10);
    cabinet.tap(spot::crate(2)).takte(300);
    EXPECT_THAT(cabinet.next_step(), testing::AnyOf(1851, 1852));
    EXPECT_EQ(cabinet.played("Moonlight_Dream"), 1);
}

TEST(Exchange, RunsBackToBackWhileMoreThanTwoHundredAreHeld) {
    // An exchange takes 200 and gives one point as long as more than 200 are held: 600 falls to
    // 400 and then 200, where it stops with 2 points, while 601 ends at 1 with 3.
    for (const auto& [held, left, points] :
         {std::tuple{200, 200, 0}, {201, 1, 1}, {600, 200, 2}, {601, 1, 3}}) {
        Cabinet cabinet(stored_game({{"sonderspiele", masked(held)}}));
        EXPECT_EQ(cabinet.boot().takte(50).z.sonderspiele.wert(), held) << "not under the menu";
        cabinet.tap(spot::start).takte(900);
        EXPECT_EQ(cabinet.z.sonderspiele.wert(), left);
        EXPECT_EQ(cabinet.z.titan.wert(), points);
    }
}

TEST(Shows, NoTapCutsOneShort) {
    struct Case {
        Schritt show;
        int wert, takte;
    };
    for (const Case c : {Case{einstieg::sonder_nehmen_red, 200, 157},
                         {einstieg::sonder_nehmen_jumbo, 2001, 233},
                         {einstieg::giga_show, 11, 107},
                         {einstieg::erststart_show, 0, 9 + 67}}) {
        Cabinet cabinet(stored_game({{"gs_sonderspiele", 1.0}}));
        cabinet.boot_into_game().enter(c.show, c.wert);
        // Idle may come up only after the last takt: a show cut short fails inside the loop, and
        // one that runs on fails behind it.
        for (int takt = 0; takt < c.takte; ++takt) {
            ASSERT_NE(cabinet.next_step(), einstieg::leerlauf.nummer);
            cabinet.tap(spot::stop).tap(spot::risk_right).tap(spot::autostart).tap(spot::menu).takte(1);
        }
        EXPECT_EQ(cabinet.next_step(), einstieg::leerlauf.nummer);
    }
}

TEST(Shows, TheJumboShowIsSkippedOnlyWhileLatinumAndSpecialGamesBothRun) {
    // Only with both counters at 1 does the show take 66 takte instead of 233; the 20 games are
    // credited either way.
    for (const auto& [latinum, special, takte] : {std::tuple{1, 0, 233}, {0, 1, 233}, {1, 1, 66}}) {
        Cabinet cabinet(stored_game({{"display_lat", masked(latinum)}, {"sonderspiele", masked(special)}}));
        EXPECT_EQ(
            cabinet.boot_into_game().enter(einstieg::sonder_nehmen_jumbo, 2001).run_to(einstieg::leerlauf),
            takte);
        EXPECT_EQ(cabinet.z.sonderspiele.wert(), special + 20);
        EXPECT_TRUE(cabinet.takte(1).shows("logo_green"));
    }
}

}  // namespace
}  // namespace plenvik
