#include "desktop/audio/amplifier.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>

namespace plenvik {
namespace {

using namespace std::chrono_literals;

/// What is left of the limiter's reduction after a frame. It falls by a factor of e in 100 ms, too slowly
/// to bend the waves of a bass note; over so many frames (1 - 1/n)^n is e^-1 to within 0.01 %.
constexpr float release = 1 - 1.0F / static_cast<float>(frames_in(100ms));

/// A reduction that changes no sample any more.
constexpr float negligible = 1e-5F;

std::int16_t sample(float value) {
    constexpr float lowest = std::numeric_limits<std::int16_t>::min();
    constexpr float highest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::lrint(std::clamp(value, lowest, highest)));
}

}  // namespace

void Amplifier::process(std::span<const float> mix, std::span<std::int16_t> out) {
    const std::size_t frames = out.size() / 2;
    const float start_gain = gain_;
    gain_ = wanted_gain_;
    for (std::size_t i = 0; i < frames; ++i) {
        // The gain glides through the buffer, as a jump would click.
        const float gain = std::lerp(start_gain, gain_, static_cast<float>(i) / static_cast<float>(frames));
        const Frame limited = limit({mix[2 * i] * gain, mix[2 * i + 1] * gain});
        out[2 * i] = sample(limited[0]);
        out[2 * i + 1] = sample(limited[1]);
    }
}

Amplifier::Frame Amplifier::limit(Frame frame) {
    newest_ = (newest_ + 1) % window;
    const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
    needed_[newest_] = peak > ceiling ? ceiling / peak : 1;
    const float least = *std::ranges::min_element(needed_);
    reduction_ = std::max(1 - least, reduction_ > negligible ? reduction_ * release : 0);
    planned_[newest_] = 1 - reduction_;
    frames_[newest_] = frame;

    const Frame oldest = frames_[(newest_ + 1) % window];
    const float gain = std::accumulate(planned_.begin(), planned_.end(), 0.0F) / window;
    return {oldest[0] * gain, oldest[1] * gain};
}

}  // namespace plenvik
