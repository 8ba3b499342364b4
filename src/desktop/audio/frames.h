#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace plenvik {

/// Frames a second, of the recordings and of the device alike; both are 16-bit stereo, so that loading
/// converts nothing.
constexpr int sample_rate = 44100;

/// The whole number of frames nearest to `time`. Every length in frames is made by this from the time that
/// it stands for, so that it stays right at any rate.
constexpr std::size_t frames_in(std::chrono::nanoseconds time) {
    constexpr std::int64_t second = std::chrono::nanoseconds(std::chrono::seconds(1)).count();
    return static_cast<std::size_t>((time.count() * sample_rate + second / 2) / second);
}

}  // namespace plenvik
