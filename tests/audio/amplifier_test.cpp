#include "desktop/audio/amplifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace plenvik {
namespace {

using Samples = std::vector<std::int16_t>;

/// A second of a 100 Hz tone in stereo.
Samples bass_note(double amplitude) {
    Samples samples;
    for (int i = 0; i < 44100; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * i / 441);
        samples.insert(samples.end(), 2, static_cast<std::int16_t>(std::lround(value)));
    }
    return samples;
}

int largest_difference_in_second_half(const Samples& a, const Samples& b) {
    int largest = 0;
    for (std::size_t i = a.size() / 2; i < a.size(); ++i) {
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

TEST(Amplifier, TurnsAnOverloadDownWithoutFlatteningItsWavesAndRecovers) {
    Amplifier amplifier(4);
    Samples loud = bass_note(30000);
    amplifier.process(loud);
    EXPECT_LT(largest_difference_in_second_half(loud, bass_note(32000)), 32000 / 10);

    Samples soft = bass_note(1000);
    amplifier.process(soft);
    EXPECT_LT(largest_difference_in_second_half(soft, bass_note(4000)), 4000 / 50);
}

TEST(Amplifier, GlidesToANewGainWithinOneBuffer) {
    Amplifier amplifier(1);
    amplifier.set_gain(0);
    Samples first(8, 1000);
    Samples second(8, 1000);
    amplifier.process(first);
    amplifier.process(second);
    EXPECT_EQ(first, (Samples{1000, 1000, 750, 750, 500, 500, 250, 250}));
    EXPECT_EQ(second, Samples(8, 0));
}

}  // namespace
}  // namespace plenvik
