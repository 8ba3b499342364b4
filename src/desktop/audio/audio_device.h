#pragma once

#include "desktop/audio/amplifier.h"

namespace plenvik {

/// SDL's audio subsystem and SDL_mixer's one device, open for as long as this lives.
class AudioDevice {
public:
    /// The recordings have this rate and are 16-bit stereo as the device is, so loading converts nothing.
    static constexpr int sample_rate = 44100;

    /// 12 ms.
    static constexpr int buffer_frames = 512;

    /// All that is mixed passes through `amplifier`, which must outlive the device.
    /// Throws std::runtime_error if there is no device, and writes nothing to standard error.
    explicit AudioDevice(Amplifier& amplifier);
    ~AudioDevice();

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
};

}  // namespace plenvik
