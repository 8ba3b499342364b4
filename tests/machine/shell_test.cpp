/*
 * Plays the whole machine as a user would, from start-up through display, gamble, menu, settings
 * and quitting to the crediting of points. Tests tap named spots, pass takte or run to a named
 * step, then compare the pictures on the stage, the sound log, the store and the host. The order
 * of calls matters, because the same tap is taken at one step and ignored at another; hence the
 * boot and run_to calls before most taps. Takte move the game forward, while the counter test
 * fires the timer by hand to have its digits redrawn.
 */
#include <gmock/gmock.h>

#include "shell/beruehrung.h"
#include "support/cabinet.h"

namespace plenvik {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Position in the stage's list, counted from 0 at the bottom. A picture that is not on the stage
// gets the size of the list, as if it lay above all others.
std::ptrdiff_t height_of(const Cabinet& cabinet, const PicturePtr& picture) {
    // Held in one variable because both iterators must belong to the same list.
    const auto pictures = cabinet.z.stage.pictures();
    return std::ranges::find(pictures, picture) - pictures.begin();
}

// Where several pictures share a name, the lowest one counts.
std::ptrdiff_t height_of(const Cabinet& cabinet, std::string_view name) {
    const auto pictures = cabinet.z.stage.pictures();
    const auto named = [&](const PicturePtr& picture) { return picture->kind().name == name; };
    return std::ranges::find_if(pictures, named) - pictures.begin();
}

TEST(StartUp, TakesTwentySevenTakteAndIgnoresTapsUntilThen) {
    Cabinet cabinet;
    for (int takt = 1; takt <= 27; ++takt) {
        // Taps in every takt of the start-up. None may take effect, not even later: automatic play
        // stays off and the main menu stays open.
        cabinet.tap(spot::autostart).tap(spot::start).tap(spot::risk_left).takte(1);
    }
    EXPECT_EQ(cabinet.next_step(), 28);
    EXPECT_FALSE(cabinet.z.start_automatik);
    EXPECT_TRUE(cabinet.z.hauptmenu);
    EXPECT_THAT(cabinet.sound.log, ElementsAre("play Welcome_to_My_Dream_1"));
    EXPECT_EQ(cabinet.timer.period.count(), 120);
}

TEST(StartUp, StacksThePicturesInOrder) {
    Cabinet cabinet;
    cabinet.boot();
    const auto bottom_up = std::to_array<std::string_view>({
        "bg",
        "walzenpanel_black",
        "aussp_1_titan",
        "aussp_5_titan_on",
        "aussp_3_red",
        "aussp_3_green",
        "aussp_30",
        "aussp_3_red_on",
        "aussp_30_on",
        "aussp_10_latinum",
        "logo",
        "display_titan_big",
        "tit_plus",
        "stern_klein_on",
        "spiel_xe_icon_on",
        "bonuspfeil_links_on",
        "_mauer",
        "gewinn_1_titan",
        "_finger",
        "_punkte_anzeigen",
        "warte_ende",
        "bg_walzen_3_green",
        "w_rahmen",
        "_fenster_klein_miss",
        "sonder_0_red",
        "gs_9",
        "bg_menu_android",
        "menu_btn_beenden",
        "_fenster_lat_tit",
        "_sound_titel_ein",
        "_daten_gespeichert",
    });
    // Comparing neighbours is enough to prove the whole order. A missing name gets the list's size
    // and so fails as the lower one of the next pair.
    for (std::size_t i = 1; i < bottom_up.size(); ++i) {
        EXPECT_LT(height_of(cabinet, bottom_up[i - 1]), height_of(cabinet, bottom_up[i])) << bottom_up[i];
    }
    // The stage's own artwork, the playfield, the reel window, the digits, and the menu with its windows.
    EXPECT_EQ(cabinet.z.stage.pictures().size(), 6 + 186 + 31 + 230 + 20);
}

TEST(StartUp, TheReelsKeepTheirLayersFromSpinToSpin) {
    Cabinet cabinet;
    cabinet.boot_into_game().tap(spot::autostart);
    // The layers are checked before the first evaluation, after it and after the second, so a spin
    // that puts a symbol back at the wrong height is found.
    for (int spin = 0; spin < 3; ++spin) {
        for (const PicturePtr& symbol : cabinet.z.w_pos) {
            EXPECT_GT(height_of(cabinet, symbol), height_of(cabinet, "walzenpanel_black"));
            // Each lit twin must lie above all the symbols, not just its own, and still below the
            // playfield.
            for (const Lampe& twin : cabinet.z.w_pos_on) {
                EXPECT_GT(height_of(cabinet, twin.bild()), height_of(cabinet, symbol));
                EXPECT_LT(height_of(cabinet, twin.bild()), height_of(cabinet, "aussp_1_titan"));
            }
        }
        cabinet.run_to(einstieg::walzen_auswerten);
    }
}

TEST(Displays, CentreTheCountersAndShowTheLastDigitsOfALongOne) {
    // These counters are stored in masked form, so a plain number would not stand for the same
    // count.
    Cabinet cabinet(stored_game({{"sonderspiele", masked(120)}, {"display_x", masked(15)}}));
    cabinet.boot().timer.fire();
    EXPECT_FALSE(cabinet.shows("gs_5")) << "blank under the menu";

    cabinet.z.hauptmenu = false;
    cabinet.timer.fire();
    EXPECT_THAT(cabinet.sightings("sonder_1_red"), ElementsAre(Point{268, 93}));
    EXPECT_THAT(cabinet.sightings("display_xe_zahlen_5"), ElementsAre(Point{398, 393}));
    EXPECT_THAT(cabinet.sightings("display_latinum_zahlen_0"), ElementsAre(Point{210, 393}));
    EXPECT_THAT(cabinet.sightings("gs_5"), ElementsAre(Point{506, 9}));

    // Only 789 of 1789 fits: the 7 takes the place at x 268 where the 1 of 120 stood, and the
    // leading 1 is dropped. The flag below switches the digits from red to green.
    cabinet.z.sonderspiele = 1789;
    cabinet.z.jumbo_sonderspiele = true;
    cabinet.timer.fire();
    EXPECT_THAT(cabinet.sightings("display_zahlen_green_7"), ElementsAre(Point{268, 93}));
    EXPECT_FALSE(cabinet.shows("display_zahlen_green_1"));
    EXPECT_FALSE(cabinet.shows("sonder_1_red"));
}

TEST(Gamble, IsWonInAWindowThatWidensWithThePayoutRateAndOnCentCodes) {
    struct Case {
        int auszahlquote, wert, lowest, highest;
    };
    Cabinet cabinet;
    // The window is centred on 50 and both ends win. At a rate of 100 a value of 160 wins from 18
    // to 82, which is 65 draws of 100; at a rate of 0 a value of 500 wins only from 46 to 54,
    // which is 9. The last two cases pin the rate at which the window for 5 grows by one on each
    // side.
    for (const Case c : {Case{100, 160, 18, 82},
                         {100, 200, 18, 82},
                         {100, 300, 26, 74},
                         {0, 500, 46, 54},
                         {0, 20, 38, 62},
                         {32, 5, 40, 60},
                         {33, 5, 39, 61}}) {
        cabinet.z.auszahlquote = c.auszahlquote;
        cabinet.z.risiko_vorgabe = c.wert;
        for (int r = 0; r < 100; ++r) {
            // A single queued draw decides the round: in the first case 0.17 loses and 0.18 wins.
            rssClick_automatik(cabinet.draws({r / 100.0}).z);
            EXPECT_EQ(cabinet.z.risiko_gewonnen == RisikoAusgang::gewonnen, r >= c.lowest && r <= c.highest)
                << c.wert << " at " << c.auszahlquote << " % with " << r;
        }
    }
}

TEST(Buttons, StepTheRiskLevelOnlyAtRestAndLightWithinATakt) {
    Cabinet cabinet;
    cabinet.boot_into_game();
    for (int taps = 0; taps < 13; ++taps) {
        cabinet.tap(spot::risk_left);
    }
    // The level to compare with below, where a tap during the game must leave it at 2.
    EXPECT_EQ(cabinet.z.risiko_automatik_links, 2);
    EXPECT_EQ(cabinet.z.risiko_automatik_rechts, 0);

    cabinet.tap(spot::autostart).takte(1);
    EXPECT_TRUE(cabinet.z.button_aut->lit);
    cabinet.run_to(einstieg::walzen_auswerten);
    // The reels are being evaluated, so neither button may act or light up.
    cabinet.tap(spot::risk_left).tap(spot::stop);
    EXPECT_EQ(cabinet.z.risiko_automatik_links, 2);
    EXPECT_FALSE(cabinet.z.risiko_manuell || cabinet.z.risiko_nehmen || cabinet.z.button_stp->lit);
}

TEST(Menu, FadesTheGainOutAndThenPutsTheVolumeBack) {
    Cabinet cabinet;
    cabinet.boot().tap(spot::start);
    // Twelve takte are enough for the whole fade and the return of the volume.
    std::vector<double> gains(12);
    std::ranges::generate(gains, [&] { return cabinet.takte(1).sound.gain; });
    // Removes only neighbouring repeats, so the 0.6 at the end survives beside the one at the
    // start. The gain falls in fifths of 0.6; that start value is the volume of 30 at 0.02 a
    // point.
    gains.erase(std::unique(gains.begin(), gains.end()), gains.end());
    EXPECT_THAT(gains, ElementsAre(0.6, 0.48, 0.36, 0.24, 0.12, 0, 0.6));
    // No sound is started after the stop, so the restored volume does not bring the title music
    // back.
    EXPECT_EQ(cabinet.sound.log.back(), "stop");
}

TEST(Menu, ItsFadeLeavesARunningExchangeAlone) {
    Cabinet cabinet(stored_game({{"sonderspiele", masked(230)}}));
    cabinet.boot().run_to(einstieg::leerlauf);
    // The tap starts the menu's fade while 200 of the 230 special games are due for exchange. The
    // 30 left over show that they were deducted exactly once.
    cabinet.tap(spot::start).run_to(einstieg::sonder_200_abbuchen);
    cabinet.run_to(einstieg::leerlauf);
    EXPECT_EQ(cabinet.z.sonderspiele.wert(), 30);
}

TEST(Menu, OpensOnlyAfterTheRunningGameAndThenCoversTheButtons) {
    Cabinet cabinet;
    cabinet.boot_into_game().tap(spot::autostart).run_to(einstieg::walzen_drehen + 5);
    // Even when the game reaches leerlauf the menu is not open yet; until then a notice shows that
    // the wish was noted.
    cabinet.tap(spot::menu).run_to(einstieg::leerlauf);
    EXPECT_FALSE(cabinet.z.hauptmenu);
    EXPECT_TRUE(cabinet.shows("warte_ende"));

    // This tap falls where the button was, but the menu now lies over it.
    cabinet.takte(25).tap(spot::autostart);
    EXPECT_TRUE(cabinet.z.hauptmenu);
    EXPECT_FALSE(cabinet.shows("warte_ende") || cabinet.z.start_automatik);
    EXPECT_EQ(cabinet.played("Welcome_to_My_Dream_1"), 1);
}

// Also derives from Cabinet, so the tests can call its methods directly. The log is cleared after
// the window opens and then holds only the sounds of the test itself.
class Settings : public testing::Test, public Cabinet {
protected:
    Settings() { boot().open(spot::settings).sound.log.clear(); }

    Picture& head(std::string_view slider) const { return z.windows_einst_a->child(slider).child("head"); }

    // Places are relative to the parent, so window, slider and head are added up. Ask again after
    // a drag, since the head moves.
    Point grip(std::string_view slider) const {
        return z.windows_einst_a->place + z.windows_einst_a->child(slider).place + head(slider).place;
    }
};

TEST_F(Settings, SlidersFollowThePointerWithinTheirTravel) {
    const Point volume = grip("slider") + Point{5, 5};
    automat.press(volume);
    // 39 pixels to the right raise the volume from 30 to 50; the 80 pixels downwards do not
    // matter.
    automat.move(volume + Point{39, 80});
    EXPECT_EQ(z.vol, 50);
    takte(3).automat.move(volume + Point{500, 0});
    EXPECT_EQ(head("slider").text_field("txtTF").text, "100%");
    EXPECT_EQ(takte(1).sound.gain, 2);
    // Released at the starting point, yet 100 is stored below: the value follows the moves and not
    // the place of release.
    automat.release(volume);

    const Point rate = grip("slider2");
    automat.press(rate);
    // Left of the stage, far beyond the slider's travel, so the rate stops at 0.
    automat.move({-40, rate.y});
    automat.release({-40, rate.y});
    takte(8);
    EXPECT_EQ(stored("vol"), 100);
    EXPECT_EQ(stored("auszahlquote"), 0);
}

TEST_F(Settings, AReleaseAnywhereEndsADrag) {
    for (const Point elsewhere : {spot::title_music, spot::restart, Point{305, 30}, Point{-5, 900}}) {
        const Point volume = grip("slider");
        automat.press(volume);
        // The places include other controls and a point off the stage. If the drag went on, the
        // next move would change the volume from 30.
        automat.release(elsewhere);
        automat.move(volume + Point{100, 0});
        EXPECT_EQ(z.vol, 30);
    }
    EXPECT_THAT(sound.log, IsEmpty()) << "nor is that release a tap";
}

TEST_F(Settings, TogglesAndFullScreenActAtOnce) {
    tap(spot::title_music).tap(spot::title_music).tap(spot::draw_music).tap(spot::full_screen);
    // Switching the title music off stops it before close_sound; switching it on plays close_sound
    // first and then the music. The other two taps add one close_sound between them.
    EXPECT_THAT(sound.log, ElementsAre("stop", "play close_sound", "play close_sound",
                                       "play Welcome_to_My_Dream_1", "play close_sound"));
    EXPECT_TRUE(shows("_sound_titel_ein") && shows("_sound_risiko_aus") && !z.einst_risikosound);
    EXPECT_EQ(host.scaling, Scaling::exact_fit);
    EXPECT_EQ(tap(spot::full_screen).host.scaling, Scaling::show_all);

    tap(spot::close).takte(3);
    EXPECT_FALSE(shows("_sound_titel_ein") || shows("_sound_risiko_aus"));
}

TEST(Windows, CoverTheMenuUntilTheyHaveClosed) {
    Cabinet cabinet;
    // The first tap on quit meets the open window and the second one a window still closing, three
    // takte after the tap on close. Six takte later the menu is free again.
    cabinet.boot().open(spot::info).tap(spot::quit).tap(spot::close).takte(3).tap(spot::quit);
    EXPECT_FALSE(cabinet.host.quit_asked);
    cabinet.takte(6).tap(spot::quit);
    EXPECT_TRUE(cabinet.host.quit_asked);
}

TEST(Quit, ShowsItsNoticeAndHaltsTheProgramIfTakteStillCome) {
    Cabinet cabinet;
    cabinet.boot().tap(spot::quit).run_to(einstieg::abschied);
    // Read once the farewell has begun; the takte that follow must not write again.
    const int flushes = cabinet.store.flushes;
    EXPECT_TRUE(cabinet.takte(22).shows("_daten_gespeichert"));
    EXPECT_TRUE(cabinet.shows("menu_btn_beenden") && !cabinet.shows("menu_btn_spielstart"));

    // The notice stands for 22 takte and goes in the 23rd, when the timer stops as well. Fifty
    // more takte then leave the last step where it was.
    EXPECT_FALSE(cabinet.takte(1).shows("_daten_gespeichert"));
    EXPECT_FALSE(cabinet.timer.on_time);
    EXPECT_EQ(cabinet.takte(50).ablauf.letzter_schritt().nummer, 2785);
    EXPECT_EQ(cabinet.store.flushes, flushes);
}

TEST(Quit, SaysThatTheGameIsSavedOnlyWhereItIs) {
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving);
        Cabinet cabinet;
        // Set only after the boot, so the two runs differ in nothing but the saving at the end.
        cabinet.boot().store.saving = saving;
        cabinet.tap(spot::quit).run_to(einstieg::abschied);
        cabinet.takte(1);
        EXPECT_EQ(cabinet.shows("_fenster_beenden"), saving);
        EXPECT_EQ(cabinet.shows("_daten_gespeichert"), saving);
        EXPECT_EQ(cabinet.shows("_fenster_beenden_ungespeichert"), !saving);
        EXPECT_EQ(cabinet.shows("_daten_nicht_gespeichert"), !saving);
        EXPECT_FALSE(cabinet.takte(22).shows("_daten_nicht_gespeichert"));
    }
}

TEST(Points, AllThatIsAwardedDuringARunIsCreditedWithOneSound) {
    Cabinet cabinet;
    cabinet.boot().z.latinum_plus = 1;
    // The second award comes while the first is still waiting. Nothing is credited by takt 36, and
    // by takt 39 the sum 1 + 2 = 3 arrives in one go.
    cabinet.takte(20).z.latinum_plus += 2;
    EXPECT_EQ(cabinet.takte(16).z.latinum.wert(), 0);
    cabinet.takte(3);
    EXPECT_EQ(cabinet.z.display_latinum->text_field("lat").text, "3");
    EXPECT_EQ(cabinet.z.rl_latinum, 3);
    EXPECT_EQ(cabinet.z.miss_punkt_lat, 3);
    // Sixty takte more, so that a second sound for the later award would have time to appear.
    EXPECT_EQ(cabinet.takte(60).played("lat_plus_sound"), 1);
    EXPECT_EQ(cabinet.z.titan.wert(), 0);
}

}  // namespace
}  // namespace plenvik
