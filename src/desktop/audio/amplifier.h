#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace plenvik {

/// The last stage before the loudspeaker: a gain, and a limiter that turns the sound down for a moment
/// where it would clip. Sound that fits is only multiplied.
class Amplifier {
public:
    explicit Amplifier(float gain) : wanted_gain_(gain), gain_(gain) {}

    /// Reached within the next buffer. May be called while another thread is in `process`.
    void set_gain(float gain) { wanted_gain_ = gain; }

    /// Amplifies one buffer of interleaved stereo in place.
    void process(std::span<std::int16_t> samples);

private:
    void limit(float peak);

    std::atomic<float> wanted_gain_;
    float gain_;
    float reduction_ = 0;  ///< The share of the level that the limiter takes away.
};

}  // namespace plenvik
