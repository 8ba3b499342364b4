#include "desktop/audio/mixer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/cues.h"
#include "desktop/audio/frames.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

using Samples = std::vector<std::int16_t>;

/// A recording of `frames` frames, each `wave(frame)` on both sides.
void write_recording(const fs::path& file, std::uint32_t frames,
                     const std::function<std::int16_t(std::uint32_t)>& wave) {
    std::ofstream out(file, std::ios::binary);
    const auto put = [&](auto... fields) {
        (out.write(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
    };
    const std::uint32_t rate = sample_rate;
    out << "RIFF";
    put(36 + 4 * frames);
    out << "WAVEfmt ";
    put(16, std::int16_t{1}, std::int16_t{2}, rate, 4 * rate, std::int16_t{4}, std::int16_t{16});
    out << "data";
    put(4 * frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put(wave(i), wave(i));
    }
}

/// A recording that holds one sample value throughout, so that the output tells what is playing.
void write_steady(const fs::path& file, std::int16_t value, std::uint32_t frames) {
    write_recording(file, frames, [value](std::uint32_t) { return value; });
}

/// A wave that keeps far from zero, so that breaking it off anywhere is a step larger than its own.
/// It rises from silence over 6 ms, and a ripple gives it steps of its own.
std::int16_t rippling(std::uint32_t frame) {
    const double rise = std::min(1.0, frame / 256.0);
    return static_cast<std::int16_t>(
        std::lround(rise * (12000 + 6000 * std::sin(std::numbers::pi * frame / 8))));
}

/// The largest step between neighbouring samples of one side, coming from silence.
int largest_step(const Samples& left) {
    int largest = 0;
    int last = 0;
    for (const int sample : left) {
        largest = std::max(largest, std::abs(sample - last));
        last = sample;
    }
    return largest;
}

/// The real mixer, with SDL's disk driver for a sound card.
class MixerOutput : public testing::Test {
protected:
    MixerOutput() {
        fs::create_directory(dir);
        for (const std::string_view cue : cue_names) {
            write_steady(file(cue), 0, 1);
        }
        write_steady(file("treffer"), 512, long_enough);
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

    /// The left side of what the mixer has given out, all but the last few buffers.
    Samples everything_heard() const {
        std::ifstream in(output, std::ios::binary);
        Samples left;
        std::array<std::int16_t, 2> frame{};
        while (in.read(reinterpret_cast<char*>(frame.data()), sizeof frame)) {
            left.push_back(frame[0]);
        }
        return left;
    }

    void wait_for_sound() const {
        int tries = 1000;
        while (listen() == 0 && --tries > 0) {
        }
    }

    static constexpr std::uint32_t long_enough = 60 * sample_rate;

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
    EXPECT_EQ(listen(), 41 * 512 + 7200);

    mixer->stop_all();
    EXPECT_EQ(listen(), 0);

    mixer->stop_all();
    mixer->play("treffer", 1);
    EXPECT_EQ(listen(), 512);
}

TEST_F(MixerOutput, ACueSoundsAtItsShareOfTheRecordingAndOnlyAnOverloadIsLimited) {
    write_steady(file("winline_1"), 10000, long_enough);
    struct Case {
        std::string_view cue;
        int volume;  ///< The setting, of which the machine makes the gain `volume` / 50.
        int heard;
    };
    // A cue sounds at its volume, 0.9, under the gain: 0.54 of its recording at 30, 1.8 at 100.
    const std::vector<Case> cases = {
        // The gain acts on what is playing.
        {"winline_1", 30, 5400},
        {"winline_1", 0, 0},
        {"winline_1", 50, 9000},
        {"winline_1", 100, 18000},
        // The recording holds 28800.
        {"nehmen", 50, 25920},
        {"nehmen", 100, static_cast<int>(Amplifier::ceiling)},
    };
    mixer = std::make_unique<Mixer>(dir);
    std::string_view playing;
    for (const auto& [cue, volume, heard] : cases) {
        mixer->set_gain(volume / 50.0);
        if (cue != playing) {
            mixer->stop_all();
            EXPECT_EQ(listen(), 0);
            mixer->play(cue, cue_volume);
            playing = cue;
            wait_for_sound();
        }
        EXPECT_NEAR(listen(), heard, 1) << cue << " at volume " << volume;
    }

    // Had the sum been clipped before the gain, it would not come out whole at a low one. A new mixer has
    // no limiter still letting go of the overload above; its gain starts at 1, so the sum is played only
    // once the low one has been heard to hold, and all at once, not as the cue's loading lets it.
    mixer.reset();
    mixer = std::make_unique<Mixer>(dir);
    mixer->set_gain(0.25);
    mixer->play("nehmen", 1);
    wait_for_sound();
    EXPECT_EQ(listen(), 7200);
    mixer->stop_all();
    EXPECT_EQ(listen(), 0);
    for (int i = 0; i < 4; ++i) {
        mixer->play("nehmen", 1);
    }
    EXPECT_EQ(listen(), 28800);
    mixer->set_gain(2);
    EXPECT_NEAR(listen(), Amplifier::ceiling, 1);
}

TEST_F(MixerOutput, AStopFadesOutWhatPlaysInMillisecondsWithoutAStep) {
    write_recording(file("nehmen_red"), long_enough, rippling);
    Samples recording;
    for (std::uint32_t i = 0; i < sample_rate; ++i) {
        recording.push_back(rippling(i));
    }
    const int lowest = 6000;  // Once risen.

    struct Case {
        std::vector<std::string_view> played_after_the_stop;
        testing::Matcher<int> heard_then;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{"nehmen_red"}, testing::Ge(lowest)},
    };
    for (const auto& [played_after_the_stop, heard_then] : cases) {
        SCOPED_TRACE(testing::PrintToString(played_after_the_stop));
        mixer = std::make_unique<Mixer>(dir);
        mixer->play("nehmen_red", 1);
        wait_for_sound();
        mixer->stop_all();
        for (const std::string_view cue : played_after_the_stop) {
            mixer->play(cue, 1);
        }
        EXPECT_THAT(listen(), heard_then);
        // Read before the mixer ends, which breaks off what plays.
        const Samples heard = everything_heard();
        mixer.reset();

        EXPECT_LE(largest_step(heard), largest_step(recording) * 11 / 10);
        const auto risen = std::ranges::find_if(heard, [&](int sample) { return sample >= lowest; });
        const auto between =
            std::count_if(risen, heard.end(), [&](int sample) { return sample > 0 && sample < lowest; });
        EXPECT_LT(between, sample_rate / 100) << "frames between the wave and what follows";
    }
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
    write_steady(file(std::ranges::max(cue_names)), 1024, long_enough);  // The last to load.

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
