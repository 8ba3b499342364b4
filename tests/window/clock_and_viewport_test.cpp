/*
 * Hands made-up moments to a metronome and pixels to the stage mapping, so both are checked
 * exactly, with no waiting and no window.
 */
#include <gtest/gtest.h>

#include "desktop/window/metronome.h"
#include "desktop/window/viewport.h"

namespace plenvik {
namespace {

using namespace std::chrono_literals;

constexpr Metronome::Clock::time_point zero;

TEST(Metronome, KeepsItsRateAtAnyRefreshRate) {
    for (const int hertz : {10, 24, 60, 144}) {
        Metronome metronome(66'666'666ns, zero + 1ms);
        int beats = 0;
        for (int frame = 1; frame <= 60 * hertz; ++frame) {
            // At 10 hertz a frame of 100 ms outlasts a beat, so some calls must return 2.
            beats += metronome.take_beats(zero + frame * 1'000'000'000ns / hertz);
        }
        // Beats due at 1 ms and every 66.666666 ms after it: the 900th falls near 59.934 s, the
        // next just past 60 s.
        EXPECT_EQ(beats, 900) << hertz;
    }
}

TEST(Metronome, DropsTheBacklogOfAStall) {
    Metronome metronome(100ms, zero);
    EXPECT_EQ(metronome.take_beats(zero + 1h), 1);
    EXPECT_EQ(metronome.take_beats(zero + 1h + 25ms), 0);
    EXPECT_DOUBLE_EQ(metronome.fraction(zero + 1h + 25ms), 0.25);
    EXPECT_EQ(metronome.take_beats(zero + 1h + 100ms), 1);
}

TEST(Viewport, ThePixelsBesideTheStageLieOutsideIt) {
    constexpr Size wide{2020, 1600};  // Twice the stage, with a margin of 400 on either side.
    // Half a stage pixel left of the edge must round down to -1; cut towards zero, it would land
    // inside.
    EXPECT_EQ(stage_point({399, 0}, wide, Scaling::show_all), (Point{-1, 0}));
    EXPECT_EQ(stage_point({400, 1}, wide, Scaling::show_all), (Point{0, 0}));
    EXPECT_EQ(stage_point({1619, 1599}, wide, Scaling::show_all), (Point{609, 799}));
    EXPECT_EQ(stage_point({1620, 800}, wide, Scaling::show_all), (Point{610, 400}));
    EXPECT_EQ(stage_point({2019, 0}, wide, Scaling::exact_fit), (Point{609, 0}));
    constexpr Size uneven{1280, 1024};  // The stage stretched more across than down.
    // The pixel's edge gives 113 * 610 / 1280 = 53.9, its middle 54.1.
    EXPECT_EQ(stage_point({113, 338}, uneven, Scaling::exact_fit), (Point{54, 264}));
}

}  // namespace
}  // namespace plenvik
