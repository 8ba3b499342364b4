// plenvik-mix: plays a list of cues through the game's own mixing, with SDL's disk driver for a sound card,
// so that what a stretch of a game sounds like can be measured.
//
//     plenvik-mix SOUND_DIR VOLUME OUTPUT.raw < LIST
//
// VOLUME is the setting, 0 to 100. Each line of LIST is "TAKT play NAME", "TAKT stop" or, last, "TAKT end",
// with TAKT counted from the start at 15 a second; a line that starts with "#" is a comment. OUTPUT.raw
// gets what the device was given, 16-bit stereo at 44.1 kHz, from the start to the end.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <SDL_mixer.h>

#include "assets/cues.h"
#include "desktop/audio/audio_device.h"
#include "desktop/audio/frames.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uintmax_t bytes_a_takt = 4UL * sample_rate / 15;

struct FreeChunk {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

class CueMix {
public:
    CueMix(const fs::path& sound_dir, int volume, const fs::path& output)
        : output_(output), bus_(static_cast<float>(volume / 50.0)) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        subsystem_.emplace();
        device_.emplace(bus_);
        for (const std::string_view name : cue_names) {
            const fs::path file = sound_dir / (std::string(name) + ".wav");
            std::unique_ptr<Mix_Chunk, FreeChunk> recording(Mix_LoadWAV(file.c_str()));
            if (!recording) {
                throw std::runtime_error("cannot load " + file.string());
            }
            recordings_.emplace(name, std::move(recording));
        }
        start_ = fs::file_size(output_);
    }

    /// Waits until the device has been given `takt` takte since the start. The C library holds back the
    /// last few buffers, alike at every takt.
    void wait_for(int takt) const {
        while (fs::file_size(output_) < start_ + bytes_a_takt * static_cast<std::uintmax_t>(takt)) {
            std::this_thread::sleep_for(1ms);
        }
    }

    void play(const std::string& name) {
        const auto found = recordings_.find(name);
        if (found == recordings_.end()) {
            throw std::runtime_error("no cue " + name);
        }
        device_->play(found->second.get(), cue_volume);
    }

    void stop() { device_->stop_all(); }

private:
    fs::path output_;
    MixBus bus_;
    std::optional<AudioSubsystem> subsystem_;
    std::optional<AudioDevice> device_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, FreeChunk>, std::less<>> recordings_;
    std::uintmax_t start_ = 0;
};

int run(const fs::path& sound_dir, int volume, const fs::path& output) {
    CueMix mix(sound_dir, volume, output);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        std::istringstream words(line);
        int takt = 0;
        std::string command;
        std::string name;
        words >> takt >> command >> name;
        mix.wait_for(takt);
        if (command == "play") {
            mix.play(name);
        } else if (command == "stop") {
            mix.stop();
        } else if (command == "end") {
            return 0;
        } else {
            throw std::runtime_error("cannot read: " + line);
        }
    }
    throw std::runtime_error("no end");
}

}  // namespace
}  // namespace plenvik

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: plenvik-mix SOUND_DIR VOLUME OUTPUT.raw < LIST\n";
        return 2;
    }
    try {
        return plenvik::run(argv[1], std::stoi(argv[2]), argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "plenvik-mix: " << error.what() << "\n";
        return 2;
    }
}
