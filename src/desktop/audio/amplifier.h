#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "desktop/audio/frames.h"

namespace plenvik {

/// The last stage before the loudspeaker: a gain, and a limiter that turns the sound down smoothly where
/// it would pass the ceiling. Sound below the ceiling is only multiplied, and comes out a little later.
class Amplifier {
public:
    /// Just under -1 dBFS: a converter can overshoot between the samples, and this leaves it the room.
    static constexpr float ceiling = 29000;

    /// How many frames the limiter looks ahead, and so how late the sound comes out: 1.4 ms.
    static constexpr std::size_t latency = frames_in(std::chrono::microseconds(1400));

    explicit Amplifier(float gain) : wanted_gain_(gain), gain_(gain) {}

    /// Reached within the next buffer. May be called while another thread is in `process`.
    void set_gain(float gain) { wanted_gain_ = gain; }

    /// Amplifies one buffer of interleaved stereo, `mix`, into `out`, which is as long.
    void process(std::span<const float> mix, std::span<std::int16_t> out);

private:
    using Frame = std::array<float, 2>;

    Frame limit(Frame frame);

    std::atomic<float> wanted_gain_;
    float gain_;

    // The limiter keeps the last `latency + 1` frames, and for each the gain that it needed to stay under
    // the ceiling and the gain that was planned for it. A frame leaves at the mean of the planned gains,
    // each of which is at most the least needed within the window: so the gain has come down by the time
    // a peak leaves, and it came down over the whole window, not in a step.
    static constexpr std::size_t window = latency + 1;
    std::array<Frame, window> frames_{};
    std::array<float, window> needed_ = filled(1);
    std::array<float, window> planned_ = filled(1);
    std::size_t newest_ = 0;
    float reduction_ = 0;  ///< The share of the level that the limiter plans to take away.

    static constexpr std::array<float, window> filled(float value) {
        std::array<float, window> gains{};
        gains.fill(value);
        return gains;
    }
};

}  // namespace plenvik
