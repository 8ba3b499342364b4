// Plays a MIDI file through a soundfont into a WAV file of 32-bit samples, as fast as it can. It uses the
// synthesizer's library alone: Debian's package of its program also starts a sound server at every login.
//
//     synthesize SOUNDFONT SCORE.mid RECORDING.wav

#include <cstdlib>
#include <iostream>
#include <memory>

#include <fluidsynth.h>

namespace {

template <auto release>
struct Releaser {
    void operator()(auto* object) const { release(object); }
};

/// Owns what the library made, and hands it to `release` in the end.
template <typename T, auto release>
using Owned = std::unique_ptr<T, Releaser<release>>;

/// The synthesizer as the recordings were always made: a dry hall, no chorus, and each sample loaded only
/// once a note needs it, which takes under half a second a cue.
Owned<fluid_settings_t, delete_fluid_settings> settings_for(const char* recording) {
    Owned<fluid_settings_t, delete_fluid_settings> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", 44100);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.3);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.6);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.35);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.9);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.7);
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    // The score's time is counted in samples rendered, not on the clock.
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setstr(settings.get(), "audio.file.name", recording);
    fluid_settings_setstr(settings.get(), "audio.file.format", "s32");
    return settings;
}

bool synthesize(const char* soundfont, const char* score, const char* recording) {
    const auto settings = settings_for(recording);
    const Owned<fluid_synth_t, delete_fluid_synth> synth(new_fluid_synth(settings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), soundfont, 1) == FLUID_FAILED) {
        return false;
    }
    const Owned<fluid_player_t, delete_fluid_player> player(new_fluid_player(synth.get()));
    if (!player || fluid_player_add(player.get(), score) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK) {
        return false;
    }
    const Owned<fluid_file_renderer_t, delete_fluid_file_renderer> renderer(
        new_fluid_file_renderer(synth.get()));
    if (!renderer) {
        return false;
    }
    while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING) {
        if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: synthesize SOUNDFONT SCORE.mid RECORDING.wav\n";
        return EXIT_FAILURE;
    }
    // The library has told what went wrong on standard error.
    return synthesize(argv[1], argv[2], argv[3]) ? EXIT_SUCCESS : EXIT_FAILURE;
}
