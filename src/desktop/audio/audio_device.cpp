#include "desktop/audio/audio_device.h"

#include <stdexcept>

#include <SDL.h>
#include <SDL_mixer.h>

#include "desktop/muted_stderr.h"

namespace plenvik {
namespace {

/// How many cues can sound at once; the busiest show needs fewer than ten.
constexpr int channels = 128;

void amplify(void* amplifier, Uint8* buffer, int bytes) {
    static_cast<Amplifier*>(amplifier)->process(
        {reinterpret_cast<std::int16_t*>(buffer), bytes / sizeof(std::int16_t)});
}

}  // namespace

AudioSubsystem::AudioSubsystem() {
    const MutedStderr muted;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
}

AudioSubsystem::~AudioSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::AudioDevice(Amplifier& amplifier) {
    const MutedStderr muted;
    const int allowed_changes = 0;
    if (Mix_OpenAudioDevice(sample_rate, AUDIO_S16SYS, 2, buffer_frames, nullptr, allowed_changes) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    Mix_AllocateChannels(channels);
    Mix_SetPostMix(amplify, &amplifier);
}

AudioDevice::~AudioDevice() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
}

}  // namespace plenvik
