#include "desktop/audio/audio_device.h"

#include <stdexcept>

#include <SDL.h>
#include <SDL_mixer.h>

#include "desktop/muted_stderr.h"

namespace plenvik {
namespace {

/// When a faded channel is given free. The fade is mixed in the next buffer, some 12 ms after the stop,
/// and a channel taken earlier would break off wherever the fade stood.
constexpr int faded_after_ms = 100;

void hand_over(int channel, void* samples, int bytes, void* bus) {
    static_cast<MixBus*>(bus)->take(channel,
                                    {static_cast<std::int16_t*>(samples), bytes / sizeof(std::int16_t)});
}

void ended(int channel, void* bus) {
    static_cast<MixBus*>(bus)->end(channel);
}

void give_out(void* bus, Uint8* buffer, int bytes) {
    static_cast<MixBus*>(bus)->give({reinterpret_cast<std::int16_t*>(buffer), bytes / sizeof(std::int16_t)});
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

AudioDevice::AudioDevice(MixBus& bus) : bus_(bus) {
    const MutedStderr muted;
    const int allowed_changes = 0;
    if (Mix_OpenAudioDevice(sample_rate, AUDIO_S16SYS, 2, buffer_frames, nullptr, allowed_changes) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    Mix_AllocateChannels(MixBus::channels);
    Mix_SetPostMix(give_out, &bus);
}

AudioDevice::~AudioDevice() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
}

void AudioDevice::play(Mix_Chunk* recording, double volume) {
    const int channel = Mix_GroupAvailable(-1);
    if (recording && channel >= 0) {
        // SDL_mixer forgets a channel's effects when its cue ends, and the first buffer must not be
        // mixed without this one. A stop-all arms an expiry on idle channels too, and one that fell due
        // between here and the play would drop the effect again, so it is cancelled first.
        Mix_ExpireChannel(channel, 0);
        bus_.start(channel, volume);
        Mix_RegisterEffect(channel, hand_over, ended, &bus_);
        if (Mix_PlayChannel(channel, recording, 0) < 0) {
            Mix_UnregisterEffect(channel, hand_over);
        }
    }
}

void AudioDevice::stop_all() {
    bus_.fade_out_all();
    Mix_ExpireChannel(-1, faded_after_ms);
}

}  // namespace plenvik
