/*
 * Loads a WAV file for each cue on a background thread and passes plays on to the device. The two
 * threads meet in the cue entries, under the mutex: a play that comes while its cue is loading is
 * queued there, and the loader starts it on delivery. The cue names are entered before the loader
 * starts and stay as they are while it runs. If startup fails the map is emptied, and a play then
 * finds nothing to do.
 */
#include "desktop/audio/mixer.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

#include "assets/cues.h"

namespace plenvik {
namespace {

constexpr double max_gain = 2;

float amplification(double gain) {
    return static_cast<float>(std::clamp(gain, 0.0, max_gain));
}

void report(const std::string& problem) {
    std::cerr << "Plenvik: " + problem + "\n";
}

}  // namespace

void Mixer::FreeChunk::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

Mixer::Mixer(const std::filesystem::path& sound_dir) : bus_(amplification(1)) {
    try {
        subsystem_.emplace();
        device_.emplace(bus_);
        for (const std::string_view name : cue_names) {
            cues_.try_emplace(name);
        }
        // Left to itself, SDL takes a file that is cut short for a short sound.
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        loader_ = std::jthread([this, sound_dir](const std::stop_token& stop) { load_all(sound_dir, stop); });
    } catch (const std::runtime_error& error) {
        // Starting the thread can fail too, since std::system_error is a runtime_error; entries
        // left behind would then stay loading for good and only gather early plays.
        cues_.clear();
        report(std::string("Das Spiel läuft ohne Ton (") + error.what() + ").");
    }
}

void Mixer::play(std::string_view cue, double volume) {
    const auto found = cues_.find(cue);
    if (found == cues_.end()) {
        return;
    }
    const std::scoped_lock lock(mutex_);
    if (found->second.loading) {
        found->second.early_plays.push_back(volume);
    } else {
        device_->play(found->second.recording.get(), volume);
    }
}

void Mixer::stop_all() {
    const std::scoped_lock lock(mutex_);
    for (auto& [name, cue] : cues_) {
        // Without this, a cue asked for before the stop would still start once it has loaded.
        cue.early_plays.clear();
    }
    if (device_) {
        device_->stop_all();
    }
}

void Mixer::set_gain(double gain) {
    bus_.set_gain(amplification(gain));
}

void Mixer::load_all(const std::filesystem::path& sound_dir, const std::stop_token& stop) {
    std::string unusable;
    for (auto& [name, cue] : cues_) {
        // The destructor of the jthread asks for the stop and then joins, so closing waits at most
        // for the file in hand.
        if (stop.stop_requested()) {
            break;
        }
        const std::string file = std::string(name) + ".wav";
        Recording recording(Mix_LoadWAV((sound_dir / file).c_str()));
        if (!recording) {
            unusable += " " + file;
        }
        // A null recording is delivered as well, which ends the loading, so that later plays no
        // longer queue up.
        deliver(cue, std::move(recording));
    }
    if (!unusable.empty()) {
        report("Diese Klänge in " + sound_dir.string() + " fehlen oder sind beschädigt:" + unusable);
    }
}

void Mixer::deliver(Cue& cue, Recording recording) {
    const std::scoped_lock lock(mutex_);
    cue.loading = false;
    cue.recording = std::move(recording);
    for (const double volume : std::exchange(cue.early_plays, {})) {
        device_->play(cue.recording.get(), volume);
    }
}

}  // namespace plenvik
