/*
 * Adds the channels' samples into one float buffer, which the amplifier turns into the output. A
 * round is a number of take calls and then one give, which clears the sum and the positions.
 */
#include "desktop/audio/mix_bus.h"

#include <algorithm>

namespace plenvik {

void MixBus::start(int channel, double volume) {
    Voice& voice = voices_.at(channel);
    voice.volume = static_cast<float>(std::clamp(volume, 0.0, 1.0));
    voice.fading = false;
}

void MixBus::end(int channel) {
    // Reset here and not in start, as this count is no atomic and take changes it on the audio
    // thread.
    voices_.at(channel).faded_frames = 0;
}

void MixBus::fade_out_all() {
    for (Voice& voice : voices_) {
        voice.fading = true;
    }
}

void MixBus::take(int channel, std::span<std::int16_t> samples) {
    Voice& voice = voices_.at(channel);
    // A second piece from the same channel before the next give lands behind its first.
    const std::size_t begin = 2 * voice.taken_frames;
    sum_.resize(std::max(sum_.size(), begin + samples.size()));
    const float volume = voice.volume;
    const bool fading = voice.fading;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        float level = volume;
        if (fading) {
            // Over 221 frames the level falls from 221/221 to 1/221, then stays at 0.
            level *= static_cast<float>(fade_frames - voice.faded_frames) / fade_frames;
            voice.faded_frames = std::min(voice.faded_frames + 1, fade_frames);
        }
        sum_[begin + i] += level * static_cast<float>(samples[i]);
        sum_[begin + i + 1] += level * static_cast<float>(samples[i + 1]);
    }
    voice.taken_frames += samples.size() / 2;
    std::ranges::fill(samples, 0);
}

void MixBus::give(std::span<std::int16_t> out) {
    sum_.resize(std::max(sum_.size(), out.size()));
    amplifier_.process(std::span(sum_).first(out.size()), out);
    std::ranges::fill(sum_, 0.0F);
    for (Voice& voice : voices_) {
        voice.taken_frames = 0;
    }
}

}  // namespace plenvik
