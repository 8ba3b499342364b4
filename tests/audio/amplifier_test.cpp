#include "desktop/audio/amplifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/audio/frames.h"

namespace plenvik {
namespace {

using Mix = std::vector<float>;
using Samples = std::vector<std::int16_t>;

/// The limiter looks 1.4 ms ahead, and what fits comes out that much later: so many samples.
const std::size_t latency = 2 * static_cast<std::size_t>(std::lround(0.0014 * sample_rate));

/// `seconds` of a tone in stereo, in whole waves of `frames_a_wave`.
Mix tone(double amplitude, double seconds, int frames_a_wave = 441) {
    Mix mix;
    const int frames = static_cast<int>(std::lround(seconds * sample_rate));
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * i / frames_a_wave);
        mix.insert(mix.end(), 2, static_cast<float>(value));
    }
    return mix;
}

Samples amplify(Amplifier& amplifier, const Mix& mix) {
    Samples out(mix.size());
    amplifier.process(mix, out);
    return out;
}

/// How far `heard` departs from `expected`, which comes out `latency` samples later, from `begin` on.
double largest_difference(const Samples& heard, const Mix& expected, std::size_t begin) {
    double largest = 0;
    for (std::size_t i = begin; i < heard.size(); ++i) {
        largest = std::max(largest, std::abs(heard[i] - double{expected[i - latency]}));
    }
    return largest;
}

/// The longest run of equal frames near the ceiling: a wave flattened on top.
std::size_t longest_flat_top(const Samples& heard) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = 2; i < heard.size(); i += 2) {
        const bool flat = heard[i] == heard[i - 2] && std::abs(heard[i]) > 0.99 * Amplifier::ceiling;
        run = flat ? run + 1 : 0;
        longest = std::max(longest, run + 1);
    }
    return longest;
}

TEST(Amplifier, TurnsAnOverloadDownAheadWithoutFlatteningItsWavesAndRecovers) {
    Amplifier amplifier(4);
    // From a tone that fits to one four times as loud, at a zero crossing.
    Mix loud = tone(6000, 0.1);
    const Mix louder = tone(30000, 1);
    loud.insert(loud.end(), louder.begin(), louder.end());
    const Samples heard = amplify(amplifier, loud);

    EXPECT_LE(std::ranges::max(heard), Amplifier::ceiling);
    EXPECT_LE(longest_flat_top(heard), 2);
    EXPECT_LT(largest_difference(heard, tone(Amplifier::ceiling, 1.1), heard.size() / 2),
              Amplifier::ceiling / 10);

    const Samples soft = amplify(amplifier, tone(1000, 1));
    EXPECT_LT(largest_difference(soft, tone(4000, 1), soft.size() / 2), 4000 / 50);
}

TEST(Amplifier, LeavesWhatFitsAsItIsOnlyLater) {
    Amplifier amplifier(2);
    const Mix mix = tone(Amplifier::ceiling / 2, 0.1, 50);
    const Samples heard = amplify(amplifier, mix);
    EXPECT_EQ(std::count(heard.begin(), heard.begin() + latency, 0), latency);
    EXPECT_LE(largest_difference(heard, tone(Amplifier::ceiling, 0.1, 50), latency), 0.5);
}

TEST(Amplifier, LetsGoOfAnOverloadByAFactorOfEInATenthOfASecond) {
    Amplifier amplifier(1);
    // Twice the ceiling, which the limiter halves, then a level that fits.
    Mix mix(2 * sample_rate / 10, 2 * Amplifier::ceiling);
    mix.resize(mix.size() + 4UL * sample_rate, 10000);
    const Samples heard = amplify(amplifier, mix);

    const auto held = std::ranges::find_if(heard, [](int sample) { return sample > 0 && sample < 29000; });
    ASSERT_EQ(*held, 5000);
    const auto letting_go = std::ranges::find_if(held, heard.end(), [](int sample) { return sample > 5000; });
    const double reduction = 10000 - *(letting_go + 2 * sample_rate / 10);
    EXPECT_NEAR(reduction, 5000 / std::numbers::e, 5000 / std::numbers::e / 30);
    EXPECT_EQ(heard.back(), 10000);
}

TEST(Amplifier, GlidesToANewGainWithinOneBuffer) {
    Amplifier amplifier(1);
    const Mix steady(2UL * 512, 1000);
    amplify(amplifier, steady);
    amplifier.set_gain(0);
    Samples gliding = amplify(amplifier, steady);
    const Samples after = amplify(amplifier, steady);
    gliding.insert(gliding.end(), after.begin(), after.end());

    EXPECT_EQ(gliding[latency], 1000);
    for (std::size_t frame = 0; frame < 512; ++frame) {
        EXPECT_NEAR(gliding[latency + 2 * frame], 1000 - 1000.0 * static_cast<double>(frame) / 512, 1)
            << frame;
    }
    EXPECT_EQ(std::count(gliding.begin() + latency + 1024, gliding.end(), 0), 1024 - latency);
}

}  // namespace
}  // namespace plenvik
