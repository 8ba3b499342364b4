/*
 * Checks the reel evaluation against totals over all stop positions, then follows single spins,
 * stone fields, stored games and resets through the whole machine. The stored-game tests rest on
 * Start, which boots a machine from a record, runs it through the first idle pass and copies out
 * what was written and kept aside. played_game() supplies a record that differs from the defaults
 * in each key, so a value that is lost or reset shows up in a plain comparison of records.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "cycle/gewinnplan.h"
#include "support/cabinet.h"

namespace plenvik {
namespace {

// Totals for one set of ways. It must stay an aggregate with its fields in this order, because
// FieldsAre matches them by position.
struct Wins {
    void add(const WalzenFenster& fenster, std::span<const Weg> wege) {
        int sum = 0;
        for (const Weg& weg : wege) {
            sum += gewinn(fenster, weg);
        }
        // A window counts once however many of its ways win, and the cap applies to the sum of the
        // window, not to the single way.
        count += sum > 0 ? 1 : 0;
        before_cap += sum;
        after_cap += gekappt(sum);
    }

    int count = 0;
    int before_cap = 0;
    int after_cap = 0;
};

TEST(Evaluation, AllStopTriplesAddUpToThePayTable) {
    int full_screens = 0;
    std::map<int, int> xe_awards;
    Wins lines;
    Wins ways;
    // The index is read as three base-24 digits: 600 gives the stops 1, 1 and 0. The loop so meets
    // each of the 13,824 windows once.
    for (int stops = 0; stops < 24 * 24 * 24; ++stops) {
        const WalzenFenster fenster = walzen_fenster({stops / 576, stops / 24 % 24, stops % 24});
        // The full screen is tested first, then the xe award. A window with either stays out of
        // both money totals, which leaves 13,824 - 1 - 216 = 13,607 windows for them.
        if (ist_latinum_vollbild(fenster)) {
            ++full_screens;
        } else if (xe_spiele(fenster) > 0) {
            ++xe_awards[xe_spiele(fenster)];
        } else {
            lines.add(fenster, gewinnlinien);
            ways.add(fenster, alle_wege);
        }
    }
    EXPECT_EQ(full_screens, 1);
    EXPECT_EQ(xe_awards, (std::map<int, int>{{10, 208}, {15, 8}}));
    EXPECT_THAT(lines, testing::FieldsAre(4'490, 402'570, 275'300));
    EXPECT_THAT(ways, testing::FieldsAre(8'251, 2'173'650, 854'980));
}

/// Spins to these stop indices, and returns with the evaluation up next.
void spin(Cabinet& cabinet, int reel_1, int reel_2, int reel_3) {
    // Reel 3 draws before reel 2, hence the swapped order; a draw of n / 24 picks stop n.
    cabinet.draws({reel_1 / 24.0, reel_3 / 24.0, reel_2 / 24.0}).enter(einstieg::walzen_drehen);
    // A failed ASSERT leaves only this function, so the calling test would still go on.
    ASSERT_EQ(cabinet.run_to(einstieg::walzen_auswerten), 44);
}

TEST(Spin, NineLatPayTwentyFiveGamesAndUseNothingUp) {
    Cabinet cabinet(stored_game({{"sonderspiele", masked(3)}, {"display_x", masked(2)}}));
    spin(cabinet.boot_into_game(), 0, 0, 0);
    EXPECT_EQ(cabinet.run_to(einstieg::leerlauf), 1 + 172 + 67);
    EXPECT_EQ(cabinet.z.display_lat.wert(), 25);
    EXPECT_EQ(cabinet.z.sonderspiele.wert(), 3);
    EXPECT_EQ(cabinet.z.display_x.wert(), 2);
    // 5000 less the stake of 30: the full screen itself pays no coins.
    EXPECT_EQ(cabinet.z.coins.wert(), 4970);
}

TEST(Spin, TheLastGameOfEachKindStillPaysAndSetsItsStones) {
    Cabinet cabinet(stored_game({{"sonderspiele", masked(1)},
                                 {"jumbo_sonderspiele", 1.0},
                                 {"display_lat", masked(1)},
                                 {"display_x", masked(1)}}));
    spin(cabinet.boot_into_game(), 4, 1, 17);  // 80 20 30, lat lat x, 80 x 30
    cabinet.run_to(einstieg::aussp_unten_treffer_links);
    EXPECT_EQ(cabinet.z.risiko_vorgabe, 200) << "two ways of 80 and two of 30, capped";
    EXPECT_EQ(cabinet.z.coins.wert(), 4970 + 400 + 20);

    // Runs one step past idle, because the idle pass is what writes the record.
    cabinet.run_to(einstieg::leerlauf + 1);
    // The nine characters go reel by reel, each from top to bottom. The window has lat in the
    // middle of reels 1 and 2, which are positions 1 and 4 counted from 0, and x at positions 5
    // and 7.
    EXPECT_EQ(cabinet.store.record.at("feld_lat"), StoredValue("010010000"));
    EXPECT_EQ(cabinet.store.record.at("feld_xe"), StoredValue("000001010"));
    EXPECT_EQ(cabinet.stored("display_lat"), masked(0));
    EXPECT_EQ(cabinet.stored("jumbo_sonderspiele"), 0);
}

TEST(StoneFields, AFullLineEntersALadderByTheGamesLeft) {
    struct Case {
        Record stored;
        Schritt treffer;
        int wert;
        int takte;
    };
    const Schritt rechts = einstieg::aussp_oben_treffer_rechts;
    const Schritt links = einstieg::aussp_oben_treffer_links;
    // With 10 Latinum games left a full lat line enters the right ladder at 4000; with 11 it
    // enters the left one at 11, unless blue games are pending. A full xe line enters the right
    // one at 2001. Read reel by reel, the nine-character texts are the rising diagonal, the middle
    // row and the falling diagonal.
    for (const Case& c : std::vector<Case>{
             {{{"feld_lat", "111"}, {"display_lat", masked(10)}}, rechts, 4000, 10},
             {{{"feld_lat", "001010100"}, {"display_lat", masked(11)}}, links, 11, 22},
             {{{"feld_lat", "010010010"}, {"display_lat", masked(11)}, {"gs_sonderspiele", 1.0}},
              rechts,
              4000,
              18},
             {{{"feld_xe", "100010001"}}, rechts, 2001, 20},
         }) {
        Cabinet cabinet(stored_game(c.stored));
        EXPECT_EQ(cabinet.takte(31).run_to(c.treffer), c.takte);
        EXPECT_EQ(cabinet.z.risiko_vorgabe, c.wert);
        EXPECT_FALSE(cabinet.shows("spiel_latinum_icon_on") || cabinet.shows("spiel_xe_icon_on"));
    }
}

/// No key of it has its default, and nothing in it starts a feature.
Record played_game() {
    return {{"coins", masked(123'456'789'012)},
            {"spiele", 77.0},
            {"logo_view", 0.0},
            {"kundenid", "4711"},
            {"auszahlquote", 55.0},
            {"sonderspiele", masked(7)},
            {"jumbo_sonderspiele", 1.0},
            {"gs_sonderspiele", 2.0},
            {"feld_lat", "110001000"},
            {"feld_xe", "000100011"},
            {"pfeil_1", 1.0},
            {"pfeil_2", 1.0},
            {"pfeil_3", 1.0},
            {"pfeil_4", 1.0},
            {"pfeil_5", 1.0},
            {"pfeil_6", 1.0},
            {"sterne_rechts", 3.0},
            {"sterne_links", 4.0},
            {"titan", masked(5)},
            {"latinum", masked(6)},
            {"display_lat", masked(8)},
            {"display_x", masked(9)},
            {"mission", 31.0},
            {"miss_aktuell", "12.50"},
            {"einst_titelsound", 0.0},
            {"einst_risikosound", 0.0},
            {"vol", 80.0},
            {"rl_latinum", 16.0},
            {"rl_titan", 15.0},
            {"rl_coins", 999.0},
            {"rl_name", "Android4711"},
            {"rl_rang", 12.0}};
}

/// What the first idle pass writes, and what was kept aside before it.
struct Start {
    // The results are copied out because the cabinet ends with this constructor.
    explicit Start(Record stored) {
        Cabinet cabinet(std::move(stored));
        written = cabinet.takte(28).store.record;
        kept_aside = cabinet.store.kept_aside;
        taken = cabinet.store.taken_of_kept;
    }

    Record written;
    std::vector<Record> kept_aside;
    std::vector<Store::Taken> taken;
};

Record record_after_start(Record stored) {
    return Start(std::move(stored)).written;
}

TEST(StoredGame, ComesBackAsItWasWritten) {
    // Comparing the game with itself would not reveal a key dropped from the helper, so the size
    // is pinned too.
    EXPECT_EQ(played_game().size(), 32);
    const Start start(played_game());
    EXPECT_EQ(start.written, played_game());
    EXPECT_THAT(start.kept_aside, testing::IsEmpty());
    // An empty store is a first start and not a damaged game, so there is nothing to keep aside.
    EXPECT_THAT(Start({}).kept_aside, testing::IsEmpty());
}

TEST(StoredGame, TakesNumbersWrittenAsTextAndTextsUpToTheLeaderboardsLimits) {
    Record stored = played_game();
    Record expected = played_game();
    for (const auto& [key, text, number] : {std::tuple{"coins", "19538", 19538.0},
                                            {"vol", "55", 55.0},
                                            {"sterne_links", "1e0", 1.0},
                                            {"rl_rang", "3.5", 3.5}}) {
        // Text that reads wholly as a number is accepted and written back as a number: "1e0"
        // becomes 1.0, and the rank 3.5 is not rounded.
        stored[key] = text;
        expected[key] = number;
    }
    // Both texts are at their greatest length; with one digit more they are among the faults of
    // the bad-key test below.
    stored["kundenid"] = expected["kundenid"] = std::string(laengste_kundenid, '7');
    stored["rl_name"] = expected["rl_name"] = "Android" + std::string(laengste_kundenid, '7');
    const Start start(stored);
    EXPECT_EQ(start.written, expected);
    EXPECT_THAT(start.kept_aside, testing::IsEmpty());
}

/// The exchange credits a Titan point, a crate's coins reach the credit and the leaderboard, and a spin
/// counts.
TEST(StoredGame, WhatPlayCountsUpComesBackWhole) {
    // This is a limit on the stored, masked figure, so the value that wert() returns is lower by
    // the mask.
    const auto top = static_cast<double>(hoechster_stand);
    Cabinet cabinet(stored_game({{"titan", top},
                                 {"rl_titan", top},
                                 {"coins", top},
                                 {"rl_coins", top},
                                 {"spiele", top},
                                 {"sonderspiele", masked(201)}}));
    cabinet.boot().tap(spot::start).takte(900);
    cabinet.enter(einstieg::coins_auszahlen_links, 30).run_to(einstieg::leerlauf);
    cabinet.enter(einstieg::walzen_drehen).run_to(einstieg::walzen_auswerten);
    cabinet.enter(einstieg::leerlauf).takte(1);
    // The point and the payout arrive on counters already at the limit and must be held there.
    // Otherwise titan would be one higher, and coins, raised by 30 and then charged 30 for the
    // spin, would end at the limit instead of 30 below it.
    ASSERT_EQ(cabinet.z.titan.wert(), hoechster_stand - MaskierteZahl::maske);
    ASSERT_EQ(cabinet.z.coins.wert(), hoechster_stand - MaskierteZahl::maske - 30);

    const Start next(cabinet.store.record);
    EXPECT_EQ(next.written, cabinet.store.record);
    EXPECT_THAT(next.kept_aside, testing::IsEmpty());
}

TEST(StoredGame, ABadKeyGetsItsDefaultAndTheOthersAreKept) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const Record defaults = record_after_start({});
    Record good = played_game();
    // The progress of mission 9 is stored as a number, so the loop below picks the text "x" as its
    // wrong type. For a progress stored as text it would pick 1.0, which can be a valid progress.
    good["mission"] = 9.0;
    good["miss_aktuell"] = 12.0;

    // Values just past a limit, such as 0 and 52 around the missions 1 to 51, and texts that are
    // not wholly a finite number, such as one with a trailing blank.
    std::vector<std::pair<std::string, std::optional<StoredValue>>> faults{
        {"coins", masked(-1)},
        {"auszahlquote", 101.0},
        {"gs_sonderspiele", 6.0},
        {"sterne_links", 6.0},
        {"pfeil_3", 2.0},
        {"mission", 52.0},
        {"mission", 0.0},
        {"vol", 100.5},
        {"feld_xe", "12"},
        {"feld_lat", "0000000001"},
        {"miss_aktuell", "viel"},
        {"miss_aktuell", "-1"},
        {"coins", "19538 "},
        {"vol", "inf"},
        {"kundenid", std::string(laengste_kundenid + 1, '7')},
        {"rl_name", "Android" + std::string(laengste_kundenid + 1, '7')},
        {"rl_rang", hoechster_rang + 1},
        {"unknown", 1.0}};
    for (const auto& [key, value] : good) {
        const StoredValue wrong_type = std::holds_alternative<double>(value) ? StoredValue("x") : 1.0;
        for (const StoredValue& bad : {wrong_type, {std::nan("")}, {infinity}, {-1.0}, {1e300}}) {
            faults.emplace_back(key, bad);
        }
        // Without logo_view the whole game counts as absent, which is a case of its own in the
        // next test.
        if (key != "logo_view") {
            faults.emplace_back(key, std::nullopt);
        }
    }
    for (const auto& [key, bad] : faults) {
        Record stored = good;
        // emplace() would not replace a value that is already there, so the key goes first. For
        // nullopt it simply stays missing.
        stored.erase(key);
        if (bad) {
            stored.emplace(key, *bad);
        }
        Record expected = good;
        // The unknown key has no default and must vanish from what is written.
        if (defaults.contains(key)) {
            expected[key] = defaults.at(key);
        }
        // The jumbo mark belongs to the running special games and falls with their counter.
        if (key == "sonderspiele") {
            expected["jumbo_sonderspiele"] = 0.0;
        }
        const Start start(stored);
        EXPECT_EQ(start.written, expected) << key;
        // As printed, where not-a-number equals itself.
        EXPECT_EQ(testing::PrintToString(start.kept_aside), testing::PrintToString(std::vector{stored}))
            << key;
        EXPECT_EQ(start.taken, std::vector{Store::Taken::in_part}) << key;
    }
}

TEST(StoredGame, WithoutItsMarkerCountsAsAbsentAndIsKeptAside) {
    Record stored = played_game();
    stored.erase("logo_view");
    // A key that is one letter off must not pass for the marker.
    stored["logo_viex"] = 0.0;
    const Start start(stored);
    EXPECT_EQ(start.written, record_after_start({}));
    EXPECT_EQ(start.kept_aside, std::vector{stored});
    EXPECT_EQ(start.taken, std::vector{Store::Taken::nothing}) << "the whole game begins anew";
}

TEST(StoredGame, NeverHoldsTheVolumeOfTheMenusFade) {
    // Tapping start after zero to seven takte meets the menu in different phases. The record must
    // show 30, the default volume, in each takt of the fade.
    for (int phase = 0; phase < 8; ++phase) {
        Cabinet cabinet;
        cabinet.z.first_play = Intro::gelaufen;
        cabinet.boot().takte(phase).tap(spot::start);
        for (int takt = 0; takt < 16; ++takt) {
            EXPECT_EQ(cabinet.takte(1).stored("vol"), 30);
        }
    }
}

TEST(Reset, KeepsCreditPointsAndLeaderboardAndNothingElse) {
    Cabinet cabinet(played_game());
    cabinet.boot().open(spot::settings).tap(spot::restart).takte(80);

    Record expected = record_after_start({});
    for (const char* kept : {"coins", "spiele", "titan", "latinum", "kundenid", "rl_latinum", "rl_titan",
                             "rl_coins", "rl_name", "rl_rang"}) {
        expected[kept] = played_game().at(kept);
    }
    EXPECT_EQ(cabinet.store.record, expected);
    EXPECT_EQ(cabinet.wall_text(), "1) Erreiche 100 Spiele und erhalte 1 Latinum!");
}

TEST(Reset, ReachesTheMissionStepWhateverElseIsAskedFor) {
    Cabinet cabinet;
    cabinet.boot().run_to(einstieg::leerlauf);
    AutomatZustand& z = cabinet.z;
    // Raises the requests together, so that the order in which the machine handles them decides;
    // the restart has to get through within seven takte.
    z.restart = z.windows_rangliste = z.windows_beenden = z.hauptmenu_warten = true;
    z.hauptmenu = false;
    z.first_play = Intro::faellig;

    EXPECT_EQ(cabinet.run_to(einstieg::mission_belohnen), 7);
    EXPECT_TRUE(z.hauptmenu);
    // The show requested above through first_play is not lost: it follows the reset.
    EXPECT_EQ(cabinet.run_to(einstieg::erststart_show), 13 + 7);
    EXPECT_EQ(cabinet.stored("mission"), 1);
}

TEST(Reset, DuringTheMenusFadeStillResetsTheVolume) {
    // 80 differs from the default of 30, so a fade that put the old volume back after the reset
    // would be noticed.
    Cabinet cabinet(stored_game({{"vol", 80.0}}));
    cabinet.boot().run_to(einstieg::leerlauf + 2);
    cabinet.z.restart = true;
    ASSERT_TRUE(cabinet.tap(spot::start).takte(4).z.blendet_aus());
    EXPECT_EQ(cabinet.takte(20).z.vol, 30);
}

TEST(Reset, BetweenTwoBlueGamesClearsTheCratesAndBringsTheWallBack) {
    Cabinet cabinet(stored_game({{"gs_sonderspiele", 2.0}}));
    cabinet.boot_into_game().tap(spot::autostart).run_to({1851});
    // 0.95 draws the two Latinum. After 150 takte the prize and an unopened crate are still on the
    // stage, which gives the reset something to clear.
    cabinet.draws({0.95}).tap(spot::crate(2)).tap(spot::menu).takte(150);
    ASSERT_TRUE(cabinet.shows("_kiste_fragezeichen_1") && cabinet.shows("gewinn_2_lat"));

    cabinet.open(spot::settings).tap(spot::restart).takte(40);
    EXPECT_FALSE(cabinet.shows("_kiste_fragezeichen_1") || cabinet.shows("gewinn_2_lat"));
    EXPECT_EQ(cabinet.z.fragebox_klick, 0);
    // The wall has a playhead of its own; a step this low shows that it has started again.
    EXPECT_LE(cabinet.z.wall->playhead.step(), 5);
}

}  // namespace
}  // namespace plenvik
