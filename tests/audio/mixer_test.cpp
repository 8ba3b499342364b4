#include "desktop/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/cues.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

/// A recording that holds one sample value throughout, so that the output tells what is playing.
void write_steady(const fs::path& file, std::int16_t value, std::uint32_t frames) {
    std::ofstream out(file, std::ios::binary);
    const auto put = [&](auto... fields) {
        (out.write(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
    };
    const std::uint32_t rate = AudioDevice::sample_rate;
    out << "RIFF";
    put(36 + 4 * frames);
    out << "WAVEfmt ";
    put(16, std::int16_t{1}, std::int16_t{2}, rate, 4 * rate, std::int16_t{4}, std::int16_t{16});
    out << "data";
    put(4 * frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put(value, value);
    }
}

/// The real mixer, with SDL's disk driver for a sound card.
class MixerOutput : public testing::Test {
protected:
    MixerOutput() {
        fs::create_directory(dir);
        for (const std::string_view cue : cue_names) {
            write_steady(file(cue), 0, 1);
        }
        write_steady(file("treffer"), 1024, long_enough);
        write_steady(file("nehmen"), 28800, long_enough);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }

    ~MixerOutput() override {
        mixer.reset();
        fs::remove_all(dir);
    }

    fs::path file(std::string_view cue) const { return dir / (std::string(cue) + ".wav"); }

    /// A sample that was mixed after this call: beyond the buffers that SDL and the C library still hold.
    int listen() const {
        constexpr int buffers = 6;
        const std::uintmax_t end = fs::file_size(output) + 4UL * AudioDevice::buffer_frames * buffers;
        while (fs::file_size(output) < end) {
            std::this_thread::sleep_for(1ms);
        }
        std::int16_t sample = 0;
        std::ifstream in(output, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(end - sizeof sample));
        in.read(reinterpret_cast<char*>(&sample), sizeof sample);
        return sample;
    }

    void wait_for_sound() const {
        int tries = 1000;
        while (listen() == 0 && --tries > 0) {
        }
    }

    static constexpr std::uint32_t long_enough = 60 * AudioDevice::sample_rate;

    const fs::path dir = fs::path(testing::TempDir()) / ("plenvik-mixer-" + std::to_string(getpid()));
    const fs::path output = dir / "output.raw";
    std::unique_ptr<Mixer> mixer;
};

TEST_F(MixerOutput, CuesOverlapUntilAllAreStopped) {
    mixer = std::make_unique<Mixer>(dir);
    mixer->play("treffer", 1);
    wait_for_sound();
    EXPECT_EQ(listen(), 512);

    for (int i = 0; i < 40; ++i) {
        mixer->play("treffer", 1);
    }
    mixer->play("nehmen", 0.25);
    EXPECT_EQ(listen(), 41 * 512 + 3600);

    mixer->stop_all();
    EXPECT_EQ(listen(), 0);

    mixer->stop_all();
    mixer->play("treffer", 1);
    EXPECT_EQ(listen(), 512);
}

TEST_F(MixerOutput, TheGainActsOnWhatIsPlayingAndOnlyAnOverloadIsLimited) {
    mixer = std::make_unique<Mixer>(dir);
    mixer->play("nehmen", 1);
    wait_for_sound();
    for (const auto& [gain, level] : {std::pair{0.6, 8640}, {0, 0}, {1, 14400}, {2, 28800}}) {
        mixer->set_gain(gain);
        EXPECT_EQ(listen(), level) << "at gain " << gain;
    }

    // Had the sum been clipped before the gain, it would not come out whole at a low one.
    mixer->set_gain(0.5);
    listen();
    for (int i = 0; i < 3; ++i) {
        mixer->play("nehmen", 1);
    }
    EXPECT_EQ(listen(), 28800);
    mixer->set_gain(2);
    EXPECT_NEAR(listen(), 32000, 10);
}

TEST_F(MixerOutput, APlayWaitsForItsCueToLoadUnlessAllIsStoppedMeanwhile) {
    // A pipe in the place of the first file holds the loading up until its other end is opened.
    const fs::path pipe = file(std::ranges::min(cue_names));
    fs::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    mixer = std::make_unique<Mixer>(dir);
    mixer->play("nehmen", 1);
    mixer->stop_all();
    mixer->play("treffer", 1);
    EXPECT_EQ(listen(), 0);

    std::ofstream(pipe).close();
    wait_for_sound();
    EXPECT_EQ(listen(), 512);
}

TEST_F(MixerOutput, UnusableFilesAreNamedInOneLineAndTheOthersPlay) {
    fs::remove(file("coins_s"));
    std::ofstream(file("lat_3er")) << "no sound";
    fs::resize_file(file("nehmen"), 1'000'000);
    write_steady(file(std::ranges::max(cue_names)), 2048, long_enough);  // The last to load.

    testing::internal::CaptureStderr();
    mixer = std::make_unique<Mixer>(dir);
    for (const std::string_view cue : cue_names) {
        if (cue != "treffer") {
            mixer->play(cue, 1);
        }
    }
    mixer->play("no such cue", 1);
    wait_for_sound();
    EXPECT_EQ(listen(), 1024);
    mixer.reset();

    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, testing::EndsWith(": coins_s.wav lat_3er.wav nehmen.wav\n"));
    EXPECT_EQ(std::ranges::count(said, '\n'), 1);
}

TEST_F(MixerOutput, WithoutADeviceItSaysOneLineAndTakesEveryCall) {
    // The first has no driver; the second has one, which finds no card and is wordy about it.
    setenv("AUDIODEV", "no-such-card", 1);
    for (const char* driver : {"no-such-driver", "alsa"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        testing::internal::CaptureStderr();
        mixer = std::make_unique<Mixer>(dir);
        mixer->set_gain(1);
        mixer->play("treffer", 1);
        mixer->stop_all();
        mixer.reset();

        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, HasSubstr("ohne Ton"));
        EXPECT_EQ(std::ranges::count(said, '\n'), 1) << said;
    }
}

}  // namespace
}  // namespace plenvik
