/*
 * Loads the cues' recordings from the sound folder and checks their loudness, length, endings and
 * spectrum against fixed limits. recording() supplies interleaved stereo samples, from which the
 * tests cut excerpts for peak(), level() and treble(). Lengths and offsets count the samples of
 * both sides together, in units of second and takt. The tests share no state and load anew what
 * they need.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>

#include "assets/cues.h"
#include "desktop/audio/audio_device.h"
#include "desktop/audio/frames.h"

namespace plenvik {
namespace {

using Samples = std::vector<std::int16_t>;
using Excerpt = std::span<const std::int16_t>;

// At 44.1 kHz this is 88200 samples, and a takt 5880, or 2940 frames. Both are even, so a cut at a
// multiple of them begins on a left sample.
constexpr std::size_t second = 2UL * sample_rate;
constexpr std::size_t takt = second / 15;

/// Empty unless the file is there and in the device's format.
Samples recording(std::string_view cue) {
    const std::string file = PLENVIK_SOUND_DIR "/" + std::string(cue) + ".wav";
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    SDL_LoadWAV(file.c_str(), &format, &data, &bytes);
    // Takes hold of the buffer before the format is judged, so that the early return frees it as
    // well.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owner(data, SDL_FreeWAV);
    if (!data || format.freq != sample_rate || format.format != AUDIO_S16 || format.channels != 2) {
        return {};
    }
    const auto* first = reinterpret_cast<const std::int16_t*>(data);
    // Copies the samples, since the buffer is freed with its owner on return.
    return {first, first + bytes / sizeof(*first)};
}

// Full scale is 0 and half of it, 16384, about -6. Silence gives minus infinity, which is below
// any finite limit.
double dbfs(double amplitude) {
    return 20 * std::log10(amplitude / 32768);
}

double peak(Excerpt samples) {
    const auto [low, high] = std::ranges::minmax(samples);
    // The signs promote both values to int: 32768, the negated lowest sample, does not fit 16
    // bits, and std::max wants two arguments of one type.
    return dbfs(std::max(-low, +high));
}

double level(Excerpt samples) {
    // The start value 0.0 makes the sum a double; as an int it would overflow at two full-scale
    // samples of 2^30 each.
    const double energy = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
    return dbfs(std::sqrt(energy / static_cast<double>(samples.size())));
}

/// The share of the energy of both channels above 5 kHz, through a fourth-order Butterworth high-pass.
double treble(Excerpt samples) {
    constexpr double pi = 3.14159265358979323846;
    const double w = 2 * pi * 5000 / sample_rate;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double a0 = 1 + alpha;
    // Dividing by a0 once here spares the recursion below a division at each sample.
    const std::array<double, 3> b = {(1 + std::cos(w)) / 2 / a0, -(1 + std::cos(w)) / a0,
                                     (1 + std::cos(w)) / 2 / a0};
    const std::array<double, 2> a = {-2 * std::cos(w) / a0, (1 - alpha) / a0};
    double total = 0;
    double high = 0;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        // The history starts from zero for each channel, so that the left side does not ring on
        // into the right.
        std::array<std::array<double, 4>, 2> state{};  // x1, x2, y1, y2 of each of the two sections
        for (std::size_t i = channel; i < samples.size(); i += 2) {
            double x = samples[i];
            total += x * x;
            for (auto& [x1, x2, y1, y2] : state) {
                const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2;
                x2 = std::exchange(x1, x);
                y2 = std::exchange(y1, y);
                // The first section's output is the second's input; after the loop x has passed
                // both. The unfiltered energy is therefore added before it.
                x = y;
            }
            high += x * x;
        }
    }
    return high / total;
}

TEST(Recordings, EachCueSoundsAtOnceIsUnclippedAndEndsCleanly) {
    for (const std::string_view cue : cue_names) {
        SCOPED_TRACE(cue);
        const Samples samples = recording(cue);
        // Leaves the test for a file that is missing or too short, so that the cuts below, of a
        // takt at most, stay in range.
        ASSERT_GE(samples.size(), 2 * takt);
        const Excerpt all = samples;
        EXPECT_LE(peak(all), -1);
        EXPECT_GT(level(all), -26);
        EXPECT_GT(peak(all.first(second / 50)), -30) << "starts late";
        // The last takt must reach above about 16 somewhere, while the last millisecond, 44
        // frames, must stay below about 33: the sound lasts to the end but dies away there.
        EXPECT_GT(peak(all.last(takt)), -66) << "ends in silence";
        EXPECT_LT(peak(all.last(second / 1000)), -60) << "ends with a click";
    }
}

TEST(Recordings, AllDifferAndFitIntoMemoryTogether) {
    std::set<Samples> distinct;
    std::size_t bytes = 0;
    for (const std::string_view cue : cue_names) {
        // insert() points to the equal recording if there already is one, so a duplicate still
        // counts towards the bytes but not towards the distinct ones.
        bytes += std::span(*distinct.insert(recording(cue)).first).size_bytes();
    }
    EXPECT_EQ(distinct.size(), 44);
    // At 176400 bytes a second this leaves room for about 226 seconds of sound.
    EXPECT_LT(bytes, 40'000'000);
}

TEST(Recordings, LastAsLongAsTheirMoments) {
    // A cue may last from `takte` to `takte` + `overhang`, both included: coins_s 2 or 3 takte,
    // the last pair 375 to 900, which is 25 to 60 seconds.
    struct Moment {
        std::size_t takte;
        std::size_t overhang;
        std::vector<std::string_view> cues;
    };
    const std::vector<Moment> moments = {
        // What repeats rings until shortly before the next one begins.
        {2, 1, {"coins_s"}},
        {4, 1, {"coins_lat", "latinum_feld", "sonderspiele_sound", "risiko_oben", "risiko_unten"}},
        {58, 5, {"ausspielung_unten", "ausspielung_unten_links"}},
        {79,
         5,
         {"ausspielung_mitte", "ausspielung_mitte_links", "ausspielung_oben", "ausspielung_oben_links"}},
        {90, 5, {"sternenausspielung"}},
        // A show's last chord may ring for a second.
        {67, 15, {"Vollbild_Choir"}},
        {93, 15, {"plenvikwand03"}},
        {107, 15, {"win_giga"}},
        {146, 15, {"nehmen_red"}},
        {168, 15, {"nehmen_jumbo"}},
        {172, 15, {"vollbild_latinum"}},
        {375, 525, {"Welcome_to_My_Dream_1", "Moonlight_Dream"}},
    };
    for (const auto& [takte, overhang, cues] : moments) {
        for (const std::string_view cue : cues) {
            // Rounds to the nearest takt: 2.4 counts as 2, 2.6 as 3.
            const std::size_t length = (recording(cue).size() + takt / 2) / takt;
            EXPECT_THAT(length, testing::AllOf(testing::Ge(takte), testing::Le(takte + overhang))) << cue;
        }
    }
}

TEST(Recordings, RepeatsHaveEndedWhenTheyComeAgain) {
    struct Repeat {
        std::size_t takte;
        std::vector<std::string_view> cues;
    };
    // The shortest gap at which a cue comes again in play; a cue that still sounds then piles up.
    const std::vector<Repeat> repeats = {
        {3, {"coins_s"}},
        {5, {"coins_lat", "latinum_feld", "sonderspiele_sound", "risiko_oben", "risiko_unten"}},
        {7, {"coins_lat_xe"}},
        {9, {"walzen_stop"}},
        {10, {"lat_3er", "winline_1", "winline_2", "winline_3"}},
        {11, {"risiko_win"}},
    };
    for (const auto& [takte, cues] : repeats) {
        for (const std::string_view cue : cues) {
            // Compared to the sample, without rounding: a coins_s of 3.2 takte would pass as 3
            // above but fails here, where 17640 samples are the most.
            EXPECT_LE(recording(cue).size(), takte * takt) << cue;
        }
    }
}

TEST(Recordings, CoinsThatComeInStreamsKeepTheirTrebleSoft) {
    EXPECT_LT(treble(recording("coins_s")), 0.1);
}

TEST(Recordings, EveryDrawAccentsTheTaktWhereItsFillsBegin) {
    const std::vector<std::pair<std::string_view, std::size_t>> fills = {
        {"ausspielung_unten", 19},       {"ausspielung_unten_links", 19}, {"ausspielung_mitte", 37},
        {"ausspielung_mitte_links", 27}, {"ausspielung_oben", 39},        {"ausspielung_oben_links", 39},
    };
    for (const auto& [cue, fill] : fills) {
        const Samples samples = recording(cue);
        // Takte count from 0, so the one at index `fill` is whole only if there are `fill` + 1 of
        // them.
        ASSERT_GE(samples.size(), (fill + 1) * takt) << cue;
        const auto in_takt = [&](std::size_t index) {
            return level(Excerpt(samples).subspan(index * takt, takt));
        };
        // The accent is relative: the takt must be more than 2 dB louder than the one before it,
        // about 1.26 times the amplitude.
        EXPECT_GT(in_takt(fill) - in_takt(fill - 1), 2) << cue;
    }
}

TEST(Recordings, MusicLiesUnderTheEffectsThatPlayOverIt) {
    // Only the first two takte count, as a quiet tail would pull the average down. The temporary
    // recording lives until level() has returned.
    const auto attack = [](std::string_view cue) { return level(Excerpt(recording(cue)).first(2 * takt)); };
    EXPECT_LT(level(recording("Welcome_to_My_Dream_1")), attack("close_sound"));
    EXPECT_LT(level(recording("Welcome_to_My_Dream_1")), attack("risiko_win"));
    EXPECT_LT(level(recording("Moonlight_Dream")), attack("coins_s"));
    EXPECT_LT(level(recording("Moonlight_Dream")), attack("holiday_fireworks"));
    EXPECT_LT(level(recording("vollbild_latinum")), attack("coins_lat"));
}

}  // namespace
}  // namespace plenvik
