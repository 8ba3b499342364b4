#include "desktop/audio/amplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plenvik {
namespace {

constexpr float ceiling = 32000;

/// What is left of the limiter's reduction after a frame. It lets go in some 100 ms, too slowly to bend
/// the waves of a bass note.
constexpr float release = 0.9998F;

/// A reduction that changes no sample any more.
constexpr float negligible = 1e-5F;

}  // namespace

void Amplifier::process(std::span<std::int16_t> samples) {
    const std::size_t frames = samples.size() / 2;
    const float start_gain = gain_;
    gain_ = wanted_gain_;
    for (std::size_t i = 0; i < frames; ++i) {
        // The gain glides through the buffer, as a jump would click.
        const float gain = std::lerp(start_gain, gain_, static_cast<float>(i) / static_cast<float>(frames));
        const auto frame = samples.subspan(2 * i, 2);
        limit(gain * static_cast<float>(std::max(std::abs(frame[0]), std::abs(frame[1]))));
        for (std::int16_t& sample : frame) {
            sample =
                static_cast<std::int16_t>(std::lrint(static_cast<float>(sample) * gain * (1 - reduction_)));
        }
    }
}

void Amplifier::limit(float peak) {
    reduction_ = reduction_ > negligible ? reduction_ * release : 0;
    if (peak > ceiling) {
        reduction_ = std::max(reduction_, 1 - ceiling / peak);
    }
}

}  // namespace plenvik
