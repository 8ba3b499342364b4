/*
 * Poses pictures at chosen steps, composes them into scenes and checks the marks of those scenes,
 * their sprites, areas, clips and opacities, rather than drawn pixels. A picture tested alone goes
 * through Solo, whose `at` sets the step and composes; repertoire and whole_run string many such
 * scenes into one list, and tests about the interplay of pictures build their own stage. Marks
 * refer to sprites by address, so scenes and lookups must share the one set that sprites()
 * returns. The geometric tests then reduce a mark to its visible area and ask whether it is
 * glitter, what it overlaps and what encloses it.
 */
#include "desktop/graphics/looks.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/posing.h"

namespace plenvik::graphics {
namespace {

const Sprites& sprites() {
    // Loaded on the first call and kept until the program ends. A second set would hold the same
    // pictures at other addresses, and the comparisons by pointer below would fail.
    static const Sprites loaded(asset_dir / "pictures");
    return loaded;
}

/// One picture alone on a stage, with all its texts filled in.
class Solo {
public:
    // Each text field gets its own name as its text, so that fields which start empty leave marks
    // as well. A test that wants empty fields has to clear them itself.
    explicit Solo(std::string_view name, Point place = {}) : picture_(stage_.add(name, place)) {
        for (const std::string& field : picture_->kind().text_fields) {
            picture_->text_field(field).text = field;
        }
    }

    Picture& picture() { return *picture_; }

    Scene at(int step, double fraction = 0) {
        // Only the playhead is moved: lit, pressed, place and texts stay as the test set them, so
        // two calls with the same step differ just by what was changed in between.
        pose(*picture_, step);
        return compose(stage_, fraction, sprites());
    }

private:
    // Must stay declared before picture_, since members are initialised in this order and picture_
    // comes from stage_.add.
    Stage stage_;
    PicturePtr picture_;
};

/// All that a picture can show, at any step, lit or dark.
Scene repertoire(const LibraryPicture& kind) {
    Solo solo(kind.name, {200, 200});
    Scene all;
    for (const bool lit : {false, true}) {
        // Two passes rather than four: dark and pressed, then lit and released. A look that needs
        // lit and pressed together would not turn up here.
        solo.picture().lit = lit;
        solo.picture().pressed = !lit;
        for (int step = 1; step <= kind.steps; ++step) {
            // Half way to the next step, so that what is fading in or out at a whole step has a
            // chance to be caught too.
            const Scene scene = solo.at(step, 0.5);
            all.insert(all.end(), scene.begin(), scene.end());
        }
    }
    return all;
}

TEST(Looks, EveryLibraryNameHasAPictureAndEverySpriteIsUsed) {
    // Names that must show nothing. The comparison below works both ways: a name listed here that
    // begins to show something fails, just as an unlisted one that shows nothing.
    const std::set<std::string> unseen{"backdrop",           "version",          "gewinne_blinken_3",
                                       "risiko_automatik_2", "titan_blinkend_4", "volume_1"};
    std::set<const Sprite*> used;
    for (const LibraryPicture& kind : library_pictures()) {
        const Scene marks = repertoire(kind);
        EXPECT_EQ(marks.empty(), unseen.contains(kind.name)) << kind.name;
        for (const Mark& mark : marks) {
            // A mark's content need not be a sprite; for other kinds get_if gives null and the
            // mark is passed over.
            if (const auto* sprite = std::get_if<const Sprite*>(&mark.content)) {
                used.insert(*sprite);
            }
        }
    }
    // Bound by reference, because the address of the stored sprite is what `used` holds; a copy
    // would have another address and never be found.
    for (const auto& [name, sprite] : sprites().all()) {
        EXPECT_TRUE(used.contains(&sprite)) << name;
    }
}

TEST(Looks, WhatIsNeverParkedEndsOnNothing) {
    for (const char* name :
         {"_plenvikwand", "_punkte_anzeigen", "_finger", "_fenster_klein_200s", "_fenster_klein_miss"}) {
        Solo solo(name, {230, 190});
        // The last step of the playhead, whatever the length of the picture, so the test holds
        // when an animation is made longer.
        EXPECT_TRUE(solo.at(solo.picture().playhead.length()).empty()) << name;
    }
}

TEST(Looks, AWaitingLoopStandsStill) {
    struct Loop {
        const char* name;
        Point place;
        int first;
        int last;
        bool shows;
    };
    // Each case gives the first and last step of a loop and whether the picture is visible in it.
    // For _mauer, steps 1 to 4 are each compared with step 5, at the step itself and half way to
    // the next, which makes eight comparisons.
    for (const auto& [name, place, first, last, shows] : {
             Loop{"bg_menu_android", {0, 0}, 10, 11, true},
             Loop{"bg_menu_android", {0, 0}, 18, 19, false},
             Loop{"menu_btn_spielstart", {117, 100}, 1, 2, false},
             Loop{"menu_btn_rl", {117, 210}, 1, 2, false},
             Loop{"menu_btn_beenden", {117, 540}, 10, 11, true},
             Loop{"_fenster_einstellungen_android", {20, 100}, 1, 2, false},
             Loop{"_fenster_einstellungen_android", {20, 100}, 7, 10, true},
             Loop{"_fenster_rangliste", {0, 0}, 1, 2, false},
             Loop{"_fenster_rangliste", {0, 0}, 8, 9, true},
             Loop{"w_rahmen", {128, 185}, 17, 18, true},
             Loop{"_mauer", {146, 590}, 1, 5, true},
             Loop{"_mauer", {146, 590}, 14, 15, false},
             Loop{"lat_plus", {365, 114}, 1, 2, false},
         }) {
        SCOPED_TRACE(name + (" from step " + std::to_string(first)));
        Solo solo(name, place);
        const Scene resting = solo.at(last);
        // Without this check a picture that vanished by mistake would pass, as one empty scene
        // equals another.
        EXPECT_EQ(!resting.empty(), shows);
        for (int step = first; step < last; ++step) {
            // The half step matters: two equal steps could still be blended into something else
            // between them, and the picture would flicker while it waits.
            EXPECT_TRUE(solo.at(step) == resting && solo.at(step, 0.5) == resting) << step;
        }
    }
}

TEST(Looks, EveryControlAnswersAPress) {
    // These have a tap box too, but are left out of the demand for a pressed look.
    const std::set<std::string> backgrounds{"bg_menu", "bg_menu_android", "fenster_einstellungen",
                                            "fenster_info", "menu_fenster_rangliste"};
    for (const LibraryPicture& kind : library_pictures()) {
        if (kind.tap_box && !backgrounds.contains(kind.name)) {
            // Step 10, or the last step of a shorter picture: one of 4 steps is tested at 4, one
            // of 30 at 10.
            const int resting_step = std::min(kind.steps, 10);
            Solo solo(kind.name);
            // Composed before `pressed` is set and at the same step as the second scene, so the
            // press is the only possible cause of a difference.
            const Scene released = solo.at(resting_step);
            solo.picture().pressed = true;
            EXPECT_TRUE(solo.at(resting_step) != released) << kind.name;
        }
    }
}

/// How strongly a sprite shows on the stage, 0 where it leaves no mark.
double opacity_of(const Scene& scene, std::string_view sprite) {
    const auto found = std::ranges::find_if(scene, [&](const Mark& mark) {
        // The pointer is wrapped in the content's own type, so that == compares both the kind of
        // content and the sprite's address. The first matching mark decides, even if the sprite
        // occurs more than once.
        return mark.content == decltype(Mark::content)(&sprites().at(sprite));
    });
    return found == scene.end() ? 0 : found->opacity;
}

TEST(Looks, ADisplayWithoutDigitsInViewShowsItsUnlitSegments) {
    struct Case {
        const char* housing;
        Point housing_place;
        const char* digit;
        Point digit_place;
        const char* segments;
        double with_digit;
        double without_digit;
    };
    // The segments give way to a digit, from 1 down to 0, except for the comma of display_coins:
    // it is at full strength beside a digit and fades to 0.1 without one.
    for (const auto& [housing, housing_place, digit, digit_place, segments, with_digit, without_digit] : {
             Case{"display_coins", {360, 3}, "y5", {570, 13}, "decimal_comma", 1, 0.1},
             Case{"bg", {0, 0}, "sonder_5_red", {292, 93}, "sonder_unlit", 0, 1},
             Case{"bg", {0, 0}, "display_zahlen_green_5", {292, 93}, "sonder_unlit", 0, 1},
             Case{"display_xe", {318, 390}, "display_xe_zahlen_5", {385, 393}, "display_xe_unlit", 0, 1},
             Case{"display_latinum",
                  {142, 390},
                  "display_latinum_zahlen_5",
                  {210, 393},
                  "display_latinum_unlit",
                  0,
                  1},
         }) {
        SCOPED_TRACE(digit);
        Stage stage;
        stage.add(housing, housing_place);
        const PicturePtr shown = stage.add(digit, digit_place);
        EXPECT_DOUBLE_EQ(opacity_of(compose(stage, 0, sprites()), segments), with_digit);
        // The digit stays on the stage and is only moved far above it, so the housing must go by
        // where a digit stands, not by whether one has been added.
        shown->place.y = -1113;
        EXPECT_DOUBLE_EQ(opacity_of(compose(stage, 0, sprites()), segments), without_digit);
    }
}

TEST(Looks, ALeaderboardRowLooksTheSameBeforeAndAfterItsFirstEmptyPage) {
    Solo waiting("_fenster_rangliste");
    Solo emptied("_fenster_rangliste");
    for (Solo* board : {&waiting, &emptied}) {
        for (const std::string& field : board->picture().kind().text_fields) {
            // Solo filled the fields with their names; left in place, those texts would show in
            // both scenes and the rows would not be the empty ones meant here.
            board->picture().text_field(field).text.clear();
        }
    }
    for (const char column : {'r', 'n', 'c'}) {
        // Sets r1, n1 and c1, the fields of the first row, as only `emptied` has them; `waiting`
        // keeps the backgrounds it was created with.
        emptied.picture().text_field(column + std::string("1")).background = layout::leaderboard_row_colour;
    }
    EXPECT_TRUE(waiting.at(8) == emptied.at(8));
}

TEST(Looks, TheStarArrowsCoverNoSymbol) {
    // The area is copied out here, before the temporary Solo and its scene end with the statement.
    // front() needs a scene with at least one mark.
    const Area left = Solo("pfeil_stern_links", {105, 260}).at(1).front().area;
    const Area right = Solo("pfeil_stern_rechts", {310, 260}).at(1).front().area;
    for (const std::string_view code : layout::symbol_codes) {
        const std::string name = lit_name(symbol_name(code));
        // Touching is allowed: the arrow's right edge may equal the symbol's left edge. The lit
        // form of each symbol is the one measured.
        EXPECT_LE(left.right(), Solo(name, layout::symbol_place(0, 2)).at(1).front().area.x);
        EXPECT_GE(right.x, Solo(name, layout::symbol_place(2, 2)).at(1).front().area.right());
    }
}

/// What a mark leaves visible on the stage.
Area seen(const Mark& mark) {
    // Goes by position and clip alone. A mark of opacity 0 still has a visible area here, so tests
    // that care about opacity must ask for it themselves.
    return overlap(mark.area, mark.clip);
}

bool is_glitter(const Mark& mark) {
    const auto* sprite = std::get_if<const Sprite*>(&mark.content);
    // A mark carries no name, so its sprite is looked up by address and judged by the prefix of
    // the name it is stored under. Texts and other contents are never glitter.
    return sprite != nullptr && std::ranges::any_of(sprites().all(), [&](const auto& named) {
               return &named.second == *sprite &&
                      (named.first.starts_with("spark_") || named.first.starts_with("ring_"));
           });
}

/// Everything that a picture shows in its run, half way between its steps as well.
Scene whole_run(std::string_view name, Point place) {
    // The result is one flat list that no longer tells which step a mark came from, so it suits
    // checks of single marks. A test that relates marks of the same moment has to call `at` for
    // itself.
    Solo solo(name, place);
    Scene all;
    for (int step = 1; step <= solo.picture().playhead.length(); ++step) {
        for (const double fraction : {0.0, 0.5}) {
            const Scene scene = solo.at(step, fraction);
            all.insert(all.end(), scene.begin(), scene.end());
        }
    }
    return all;
}

/// The reel window's outer edge, which the notices fill.
constexpr Area reel_window{134, 188, 342, 154};

/// An effect at its place may pass over the reels and the stone fields, but every part of it that is not
/// passing glitter leaves the dials, their caption, the logo and the ladders readable.
TEST(Looks, TheEffectsOverTheCabinetLeaveItReadable) {
    struct Readable {
        const char* what;
        Area area;
    };
    // Areas are x, y, width and height on the stage: the Titan dial spans 171 to 239 across and
    // 113 to 181 down.
    static constexpr auto readable = std::to_array<Readable>({
        {"Titan dial", {171, 113, 68, 68}},
        {"Latinum dial", {371, 113, 68, 68}},
        {"caption", {257, 134, 97, 10}},
        {"logo", {222, 48, 166, 34}},
        {"5 Titan", {45, 88, 120, 33}},
        {"10 Latinum", {445, 88, 120, 33}},
        {"4 Titan", {18, 125, 120, 33}},
        {"5 Latinum", {472, 125, 120, 33}},
        {"left ladder", {5, 161, 120, 520}},
        {"right ladder", {485, 161, 120, 520}},
    });
    struct Effect {
        const char* name;
        Point place;
    };
    for (const auto& [name, place] :
         {Effect{"lat_plus", {365, 114}}, Effect{"tit_plus", {165, 114}},
          Effect{"_punkte_anzeigen", {230, 130}}, Effect{"_plenvikwand", {100, 120}},
          Effect{"_fenster_klein_miss", {20, 190}}, Effect{"_fenster_klein_200s", {20, 190}}}) {
        for (const Mark& mark : whole_run(name, place)) {
            if (is_glitter(mark)) {
                continue;
            }
            for (const auto& [what, area] : readable) {
                EXPECT_TRUE(overlap(seen(mark), area).empty())
                    << name << " covers the " << what << " at " << seen(mark).x << ", " << seen(mark).y;
            }
        }
    }
}

/// The honeycomb closes from the middle outwards; a word cut at its edge would be read as a stray letter.
TEST(Looks, TheWordsOnTheXeHoneycombShowOnlyOnceItHasClosed) {
    Solo effect("_plenvikwand", {100, 120});
    int shown = 0;
    for (int step = 1; step <= effect.picture().playhead.length(); ++step) {
        // Quarter steps, finer than whole_run, because the words could show too early for just a
        // part of a step.
        for (const double fraction : {0.0, 0.25, 0.5, 0.75}) {
            const Scene scene = effect.at(step, fraction);
            const auto mark_of = [&](std::string_view sprite) {
                return std::ranges::find(scene, decltype(Mark::content)(&sprites().at(sprite)),
                                         &Mark::content);
            };
            const auto words = mark_of("xe_ways");
            // Words that are absent or wholly transparent cannot be misread, so such moments do
            // not count.
            if (words == scene.end() || words->opacity == 0) {
                continue;
            }
            ++shown;
            const auto comb = mark_of("xe_honeycomb");
            // Has to be an ASSERT: the next line dereferences `comb`, which must not be the end of
            // the scene.
            ASSERT_NE(comb, scene.end()) << step;
            // A visible area equal to the full one means that the clip cuts nothing off. Were half
            // of the comb's width open, the message would report 0.5.
            EXPECT_TRUE(seen(*words) == words->area && seen(*comb) == comb->area)
                << "at step " << step + fraction << " the words show over "
                << seen(*comb).width / comb->area.width << " of the honeycomb's width";
        }
    }
    // Guards against an empty success: had the words never shown, the checks above would never
    // have run.
    EXPECT_GT(shown, 0);
}

/// A notice is a screen that closes over the reels, sparkling all over.
TEST(Looks, ANoticeFillsTheReelWindowAndSparklesAllOver) {
    for (const char* name : {"_fenster_klein_miss", "_fenster_klein_200s"}) {
        // Keyed by whether a spark's centre lies left and whether it lies above the middle of the
        // window, which is at 305, 265.
        std::map<std::pair<bool, bool>, int> sparks_by_quarter;
        int sparks = 0;
        for (const Mark& mark : whole_run(name, {20, 190})) {
            const Area area = seen(mark);
            // A mark that its clip hides entirely would otherwise be counted as a spark that
            // nobody sees.
            if (area.empty()) {
                continue;
            }
            EXPECT_TRUE(overlap(area, reel_window) == area) << name << " at " << area.x << ", " << area.y;
            if (is_glitter(mark)) {
                const double middle_x = reel_window.x + reel_window.width / 2;
                const double middle_y = reel_window.y + reel_window.height / 2;
                ++sparks_by_quarter[{area.x + area.width / 2 < middle_x,
                                     area.y + area.height / 2 < middle_y}];
                // Counts appearances, not separate sparks: one that is visible in ten of the
                // scenes counts ten times.
                ++sparks;
            }
        }
        // A quarter without sparks has no entry in the map, so the loop below would pass over it
        // in silence.
        EXPECT_EQ(sparks_by_quarter.size(), 4U) << name;
        for (const auto& [quarter, count] : sparks_by_quarter) {
            // An even spread would give each quarter a fourth; a fifth leaves some slack. The
            // division drops the remainder, so 43 sparks ask for 8 in each.
            EXPECT_GE(count, sparks / 5)
                << name << (quarter.first ? " left" : " right") << (quarter.second ? " top" : " bottom");
        }
    }
}

constexpr bool lies_within(const Area& inner, const Area& outer) {
    // Edges may coincide: in crate_bay, which ends at 475 across and 683 down, a mark ending
    // exactly there still lies within.
    return outer.x <= inner.x && outer.y <= inner.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

/// Glitter flies free: no edge cuts a spark or a ring, and none cuts the emblems that rise over the dials.
TEST(Looks, NoEdgeCutsTheGlitterOrTheRisingEmblems) {
    struct Effect {
        std::string_view name;
        Point place;
        bool shows_whole;  ///< Everything, not just its glitter.
    };
    std::vector<Effect> effects{
        {"lat_plus", {365, 114}, true},
        {"tit_plus", {165, 114}, true},
        {"_fenster_klein_miss", {20, 190}, false},
        {"_fenster_klein_200s", {20, 190}, false},
        {"_plenvikwand", {100, 120}, false},
    };
    // The first crate stands for the rest here; the test of the bay goes through each crate.
    for (const std::string_view prize : layout::prizes) {
        effects.push_back({prize, layout::prize_place(0), false});
    }
    for (const auto& [name, place, shows_whole] : effects) {
        for (const Mark& mark : whole_run(name, place)) {
            // Compares the full area with the clip, not the visible part, which lies within the
            // clip by its nature and would prove nothing.
            if (shows_whole || is_glitter(mark)) {
                EXPECT_TRUE(lies_within(mark.area, mark.clip))
                    << name << " is cut at " << mark.area.x << ", " << mark.area.y << " by " << mark.clip.x
                    << ", " << mark.clip.y << ", " << mark.clip.width << " x " << mark.clip.height;
            }
        }
    }
}

/// The bay behind the wall, between the ladders, where the crates beam in.
constexpr Area crate_bay{135, 571, 340, 112};

TEST(Looks, APrizeSpringsUpAndSparklesInsideTheBay) {
    for (int crate = 0; crate < std::ssize(layout::crates); ++crate) {
        for (const std::string_view prize : layout::prizes) {
            for (const Mark& mark : whole_run(prize, layout::prize_place(crate))) {
                const Area area = seen(mark);
                // Glitter is not exempt here, unlike over the cabinet: sparks must stay in the bay
                // as well.
                EXPECT_TRUE(lies_within(area, crate_bay))
                    << prize << " of crate " << crate + 1 << " at " << area.x << ", " << area.y << ", "
                    << area.right() << ", " << area.bottom();
            }
        }
    }
}

/// The hint asks for a choice, so it goes as the prize of the chosen crate springs up.
TEST(Looks, TheHintGoesAsAPrizeSpringsUp) {
    Stage stage;
    // The reference stays usable because the stage holds the picture; the pointer that `add`
    // returned is gone after this line.
    Picture& hint = pose(*stage.add("_finger", {455, 620}), 20);
    // Taken while the hint is alone, so its contents serve below to recognise the hint's marks
    // among those of the prize.
    const Scene asking = compose(stage, 0, sprites());
    EXPECT_FALSE(asking.empty());
    const PicturePtr prize = stage.add("gewinn_1_star", layout::prize_place(2));
    pose(*prize, 1);
    const Scene going = compose(stage, 0.5, sprites());
    for (const int step : {4, 10, 30}) {
        // Both move on by the same number of steps, as they would when playing together: at step 4
        // of the prize the hint is at 24.
        pose(hint, 20 + step);
        pose(*prize, step);
        const Scene scene = compose(stage, 0, sprites());
        // The hint's marks must be absent, not merely transparent, since opacity is not looked at
        // here.
        EXPECT_TRUE(std::ranges::none_of(scene, [&](const Mark& mark) {
            return std::ranges::find(asking, mark.content, &Mark::content) != asking.end();
        })) << step;
    }
    // Half a step into the prize, at least one mark of the hint must still be there but weakened,
    // so the hint fades instead of vanishing at once.
    EXPECT_TRUE(std::ranges::any_of(going, [&](const Mark& mark) {
        return std::ranges::find(asking, mark.content, &Mark::content) != asking.end() && mark.opacity < 1;
    }));
}

}  // namespace
}  // namespace plenvik::graphics
