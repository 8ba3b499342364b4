#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/audio/amplifier.h"
#include "desktop/audio/frames.h"

namespace plenvik {

/// Where the cues meet. SDL_mixer plays each cue on a channel of its own, but clips the sum of its
/// channels; so each channel hands its samples over here, where they add up without a limit, and the
/// amplifier makes the sum fit.
///
/// A stopped cue fades out instead of breaking off in mid-wave, which would click; the fade is over long
/// before the stop can be heard as late.
class MixBus {
public:
    /// How many cues can sound at once, those still fading out among them; the busiest show needs fewer
    /// than ten.
    static constexpr int channels = 128;

    /// 5 ms.
    static constexpr int fade_frames = static_cast<int>(frames_in(std::chrono::milliseconds(5)));

    explicit MixBus(float gain) : amplifier_(gain) {}

    void set_gain(float gain) { amplifier_.set_gain(gain); }

    /// Readies `channel`, which is silent, for a cue at `volume` (0 to 1) that is about to start on it.
    void start(int channel, double volume);

    /// The cue on `channel` has ended or been broken off, under SDL's audio lock.
    void end(int channel);

    /// Fades out what is playing now; what is started after this plays.
    void fade_out_all();

    /// The audio thread hands over the next samples of a playing `channel`, and they are silenced there.
    void take(int channel, std::span<std::int16_t> samples);

    /// The audio thread collects the amplified sum of all that was handed over since the last time.
    void give(std::span<std::int16_t> out);

private:
    /// What the audio thread knows of a channel. The other threads set only the atomics.
    struct Voice {
        std::atomic<float> volume = 0;
        std::atomic<bool> fading = false;
        int faded_frames = 0;
        std::size_t taken_frames = 0;  ///< Since the last `give`.
    };

    std::array<Voice, channels> voices_;
    std::vector<float> sum_;
    Amplifier amplifier_;
};

}  // namespace plenvik
