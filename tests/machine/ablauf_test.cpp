/*
 * Lays out short routines on a playhead of ten steps and checks which step each takt executes. A
 * test chains calls from ab() to fill steps, then run() advances the fixture's one machine and
 * records the steps. The last test runs nothing and checks what the layout itself refuses.
 */
#include "shell/ablauf.h"

#include <string>

#include <gmock/gmock.h>

namespace plenvik {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

class StepProgram : public testing::Test {
protected:
    std::vector<int> run(int takte) {
        std::vector<int> steps;
        for (int i = 0; i < takte; ++i) {
            ablauf.takt();
            steps.push_back(ablauf.letzter_schritt().nummer);
        }
        return steps;
    }

    Playhead playhead{10};
    Ablauf ablauf{playhead};
};

TEST_F(StepProgram, TheLastRequestCountsAndTheActionRunsToItsEnd) {
    bool finished = false;
    ablauf.ab().warte(1).schritt([&] {
        ablauf.gehe_zu({5});
        ablauf.gehe_zu({9});
        finished = true;
    });
    // warte(1) fills step 1 and the action step 2, so the jump to 9 shows in the third takt; after
    // 10 the playhead wraps to 1.
    EXPECT_THAT(run(5), ElementsAre(1, 2, 9, 10, 1));
    EXPECT_TRUE(finished);
}

TEST_F(StepProgram, LoopsAndSkipsCostNoTaktOfTheirOwn) {
    int turns = 0;
    ablauf.ab()
        .schleife()
        .schritt([&] { ++turns; })
        .solange([&] { return turns < 2; })
        .nur_wenn(3, [] { return false; })
        .warte(3)
        .halt();
    // solange sits on step 2 and nur_wenn on step 3, and both lead straight to their target: 2
    // back to 1 while turns is 1, and 3 past the three waits to 7.
    EXPECT_THAT(run(7), ElementsAre(1, 2, 1, 2, 3, 7, 7));
    EXPECT_TRUE(ablauf.angehalten());
}

TEST_F(StepProgram, ACountUpCountsAtTheStartOfEachRoundAndTurnsItsShowAtTwoOfItsTakte) {
    int rest = 2;
    std::string log;
    const Zaehlrunde runde{.takte = 4,
                           .zaehlen =
                               [&] {
                                   --rest;
                                   log += "count ";
                               },
                           .zeige = [&](bool hell) { log += hell ? "lit " : "dark "; },
                           .hell_bei = 2};
    // The loop tests at the last takt of each round; a plain run of rounds does not.
    ablauf.ab().zaehle(runde, [&] { return rest > 0; }).schritte(3, runde).halt();
    // rest is 1 after the first round, which repeats it, and 0 after the second; schritte then
    // fills steps 5 to 7, and halt stays on 8.
    EXPECT_THAT(run(12), ElementsAre(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(log, "count dark lit count dark lit count dark lit ");
}

TEST_F(StepProgram, AMiscountedRoutineIsRefused) {
    const auto refused = [](const char* step) { return ThrowsMessage<std::logic_error>(HasSubstr(step)); };
    // Fills steps 3 and 4, so step 4 is taken below. Step 11 lies past the playhead's ten, and
    // bei({8}) fails because step 7 comes next.
    ablauf.ab({3}).schritte(2, [](int) {});
    EXPECT_THAT([&] { ablauf.ab({4}).halt(); }, refused("step 4"));
    EXPECT_THAT([&] { ablauf.ab({10}).halt().halt(); }, refused("step 11"));
    EXPECT_THAT([&] { ablauf.ab({5}).warte(2).bei({8}); }, refused("step 7"));
}

}  // namespace
}  // namespace plenvik
