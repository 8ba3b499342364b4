#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "desktop/audio/audio_device.h"
#include "desktop/audio/mix_bus.h"
#include "platform/sound.h"

struct Mix_Chunk;

namespace plenvik {

/// Plays the cues through SDL_mixer; there can be one at a time. A cue sounds at its volume times the gain,
/// so the highest gain, 2, can take a loud one past full scale; there, and where several together would
/// pass it, a limiter holds them down.
class Mixer final : public Sound {
public:
    /// Initialises SDL's audio subsystem, and loads `<cue>.wav` for every cue in the background; a cue that
    /// is played before it has loaded starts when it has. Without a device or with unusable files it says
    /// so in one line on standard error and stays silent where it must; it does not throw.
    explicit Mixer(const std::filesystem::path& sound_dir);

    void play(std::string_view cue, double volume) override;
    void stop_all() override;
    void set_gain(double gain) override;

private:
    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Recording = std::unique_ptr<Mix_Chunk, FreeChunk>;

    struct Cue {
        bool loading = true;
        Recording recording;              ///< Null while loading, and if the file is unusable.
        std::vector<double> early_plays;  ///< The volume of each play that waits for the loading.
    };

    void load_all(const std::filesystem::path& sound_dir, const std::stop_token& stop);
    void deliver(Cue& cue, Recording recording);

    // Each member is in use by those below it, so their order matters.
    MixBus bus_;
    std::optional<AudioSubsystem> subsystem_;
    std::optional<AudioDevice> device_;
    std::map<std::string_view, Cue> cues_;  ///< Empty without a device.
    std::mutex mutex_;                      ///< Guards each Cue; never held while a file is read.
    std::jthread loader_;
};

}  // namespace plenvik
