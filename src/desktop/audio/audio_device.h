#pragma once

#include <bit>
#include <chrono>

#include "desktop/audio/frames.h"
#include "desktop/audio/mix_bus.h"

struct Mix_Chunk;

namespace plenvik {

/// SDL's audio subsystem, running for as long as this lives. It is apart from the device because ending it
/// can take 100 ms, which a computer without a sound card should not pay before the first frame.
class AudioSubsystem {
public:
    /// Throws std::runtime_error if there is no sound system, and writes nothing to standard error.
    AudioSubsystem();
    ~AudioSubsystem();

    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
};

/// SDL_mixer's one device, open for as long as this lives. It needs the AudioSubsystem.
class AudioDevice {
public:
    /// The largest power of two, as SDL wants, that lasts at most 12 ms.
    static constexpr int buffer_frames =
        static_cast<int>(std::bit_floor(frames_in(std::chrono::milliseconds(12))));

    /// All that is played passes through `bus`, which must outlive the device.
    /// Throws std::runtime_error if there is no device, and writes nothing to standard error.
    explicit AudioDevice(MixBus& bus);
    ~AudioDevice();

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Plays `recording` once at `volume` (0 to 1), unless it is null or every channel is taken.
    void play(Mix_Chunk* recording, double volume);

    /// Fades out every cue that is playing; one that is played after this is not faded.
    void stop_all();

private:
    MixBus& bus_;
};

}  // namespace plenvik
