#include "desktop/audio/mix_bus.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/audio/audio_device.h"
#include "desktop/audio/frames.h"

namespace plenvik {
namespace {

using Samples = std::vector<std::int16_t>;

/// Two cues that hold their level throughout, at two volumes, mixed buffer by buffer; all is stopped
/// before buffer `stopped_at`. Returns the left side of what comes out, from the stop on.
Samples heard_from_the_stop(std::size_t buffer_frames, int stopped_at) {
    MixBus bus(1);
    bus.start(0, 1);
    bus.start(1, 0.5);
    Samples heard;
    for (int buffer = 0; buffer < stopped_at + 20; ++buffer) {
        if (buffer == stopped_at) {
            bus.fade_out_all();
        }
        for (const int channel : {0, 1}) {
            Samples cue(2 * buffer_frames, 8000);
            bus.take(channel, cue);
        }
        Samples out(2 * buffer_frames);
        bus.give(out);
        for (std::size_t frame = 0; frame < buffer_frames; ++frame) {
            heard.push_back(out[2 * frame]);
        }
    }
    // What the limiter holds back comes out that much later.
    heard.erase(heard.begin(),
                heard.begin() + static_cast<std::ptrdiff_t>(stopped_at * buffer_frames + Amplifier::latency));
    return heard;
}

TEST(MixBus, AStopFadesWhatPlaysDownToSilenceInFiveMilliseconds) {
    const double five_ms = 0.005 * sample_rate;
    // The device's buffers, and buffers so short that the fade spans several.
    for (const std::size_t buffer_frames : {std::size_t{AudioDevice::buffer_frames}, std::size_t{64}}) {
        SCOPED_TRACE(buffer_frames);
        const Samples heard = heard_from_the_stop(buffer_frames, 3);
        ASSERT_EQ(heard.front(), 12000);
        const auto silent = std::ranges::find(heard, 0);
        EXPECT_NEAR(static_cast<double>(silent - heard.begin()), five_ms, 1);
        EXPECT_EQ(std::adjacent_find(heard.begin(), silent, std::less_equal<>()), silent) << "falls steadily";
        EXPECT_TRUE(std::all_of(silent, heard.end(), [](int sample) { return sample == 0; }));
    }
}

}  // namespace
}  // namespace plenvik
