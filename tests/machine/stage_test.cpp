/*
 * Checks the stage by itself, without the machine around it: pictures looked up by name, the
 * playhead that steps through a picture's frames, and the way from pointer to picture. The pointer
 * tests share one button that counts its taps, and the pictures laid over it decide whether a tap
 * gets through.
 */
#include "stage/stage.h"

#include <gmock/gmock.h>

namespace plenvik {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Library, AnUnknownNameFailsWithThatName) {
    EXPECT_THAT([] { generateMCByString("w_999"); }, ThrowsMessage<std::logic_error>(HasSubstr("w_999")));
    EXPECT_THAT([] { generateMCByString("_mauer")->child("tor"); },
                ThrowsMessage<std::logic_error>(HasSubstr("tor")));
}

TEST(Playhead, ARestartWinsOverAHaltOfTheSameTakt) {
    Playhead playhead(3);
    std::vector<int> steps;
    const auto takt = [&] {
        playhead.advance([&](int step) {
            steps.push_back(step);
            if (step == 2) {
                // Halts from inside advance, in the takt that the restart then follows. Playing
                // begins again at 1 and halts at 2 once more, so step 3 is never reached.
                playhead.halt();
            }
        });
    };
    takt();
    playhead.restart();
    for (int i = 0; i < 5; ++i) {
        takt();
    }
    EXPECT_THAT(steps, testing::ElementsAre(1, 2, 1, 2));
}

class StagePointer : public testing::Test {
protected:
    StagePointer() {
        button->on_tap = [this] { ++taps; };
    }

    void tap(Point point) {
        stage.press(point);
        stage.release(point);
    }

    // Must stay ahead of the button, which is created by adding it to this stage.
    Stage stage;
    PicturePtr button = stage.add("xx", {580, 100});  // 50 x 50, so it juts out of the stage.
    int taps = 0;
};

TEST_F(StagePointer, ATapNeedsPressAndReleaseOnThePictureAndOnTheStage) {
    // One pixel left of the picture, one below its last row 149, and one on the picture but beyond
    // the stage's edge.
    tap({579, 100});
    tap({580, 150});
    tap({610, 100});
    stage.press({590, 110});
    EXPECT_TRUE(button->pressed);
    stage.move({300, 110});
    EXPECT_FALSE(button->pressed);
    stage.release({300, 110});
    // A release on the button does not count once the pointer has left it.
    stage.release({590, 110});
    EXPECT_EQ(taps, 0);

    tap({580, 149});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->pressed);
}

TEST_F(StagePointer, DecorationLetsTapsThroughAndABackgroundOnlyWhileItIsHidden) {
    stage.add("bg", {0, 0});
    tap({590, 110});
    EXPECT_EQ(taps, 1);

    const PicturePtr menu = stage.add("bg_menu_android", {0, 0});
    tap({590, 110});
    EXPECT_EQ(taps, 1);

    menu->playhead.jump(18);
    // The jump takes effect with the next advance, which hides the menu background and opens the
    // way to the button.
    menu->playhead.advance([](int) {});
    tap({590, 110});
    EXPECT_EQ(taps, 2);
}

}  // namespace
}  // namespace plenvik
