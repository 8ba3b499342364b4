#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <vector>

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "desktop/graphics/screenshot.h"
#include "desktop/graphics/stage_renderer.h"
#include "support/cabinet.h"

namespace plenvik {
namespace {

const std::filesystem::path asset_dir = PLENVIK_ASSET_DIR;
constexpr SDL_Rect window{0, 0, stage_box.width, stage_box.height};

template <typename Work>
double milliseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void draw_frame(Offscreen& screen, StageRenderer& renderer, const Stage& stage, double fraction) {
    renderer.update(stage, fraction);
    renderer.draw();
    benchmark::DoNotOptimize(screen.pixels());
}

/// The yardstick for a frame: the baked background, copied to the whole window.
void background_copy(benchmark::State& state) {
    Offscreen screen(window.w, window.h);
    const graphics::TextureHandle background(
        IMG_LoadTexture(&screen.renderer(), (asset_dir / "pictures/bg.png").c_str()));
    SDL_SetTextureScaleMode(background.get(), SDL_ScaleModeLinear);
    for ([[maybe_unused]] auto _ : state) {
        SDL_RenderCopy(&screen.renderer(), background.get(), nullptr, &window);
        benchmark::DoNotOptimize(screen.pixels());
    }
}
BENCHMARK(background_copy)->Unit(benchmark::kMillisecond);

/// A harder yardstick: the background already has the window's size, so the copy only moves memory.
void background_copy_unscaled(benchmark::State& state) {
    Offscreen screen(window.w, window.h);
    StageRenderer renderer(screen.renderer(), asset_dir);
    Stage stage;
    stage.add("bg", {});
    draw_frame(screen, renderer, stage, 0);
    for ([[maybe_unused]] auto _ : state) {
        draw_frame(screen, renderer, stage, 0);
    }
}
BENCHMARK(background_copy_unscaled)->Unit(benchmark::kMillisecond);

/// Plays 100 takte at 60 frames a second, again and again. Each frame counts with its best time, which
/// leaves out other processes and the decoding of a sprite at its first use; `worst_ms` has both in it.
void frames(benchmark::State& state, void (*begin)(Cabinet&)) {
    constexpr std::size_t frames_per_takt = 4;
    Offscreen screen(window.w, window.h);
    StageRenderer renderer(screen.renderer(), asset_dir);
    std::vector best(100 * frames_per_takt, std::numeric_limits<double>::max());
    double worst = 0;
    for ([[maybe_unused]] auto _ : state) {
        Cabinet cabinet;
        begin(cabinet);
        draw_frame(screen, renderer, cabinet.z.stage, 0);
        double total = 0;
        for (std::size_t frame = 0; frame < best.size(); ++frame) {
            const double fraction = static_cast<double>(frame % frames_per_takt) / frames_per_takt;
            cabinet.takte(fraction == 0 ? 1 : 0).timer.fire();
            const double time =
                milliseconds([&] { draw_frame(screen, renderer, cabinet.z.stage, fraction); });
            best[frame] = std::min(best[frame], time);
            worst = std::max(worst, time);
            total += time;
        }
        state.SetIterationTime(total / static_cast<double>(best.size()) / 1000);
    }
    state.counters["busiest_ms"] = std::ranges::max(best);
    state.counters["worst_ms"] = worst;
}

void leaving_the_menu(Cabinet& cabinet) {
    cabinet.boot().tap(spot::start);
}

void back_to_the_menu(Cabinet& cabinet) {
    cabinet.boot_into_game().tap(spot::menu);
}

void leaderboard(Cabinet& cabinet) {
    cabinet.boot().tap(spot::leaderboard);
}

void settings(Cabinet& cabinet) {
    cabinet.boot().tap(spot::settings);
}

void spinning(Cabinet& cabinet) {
    cabinet.boot_into_game().z.start_automatik = true;
}

void blue_game(Cabinet& cabinet) {
    cabinet.boot_into_game().z.gs_sonderspiele = 1;
    cabinet.z.start_automatik = true;
}

void xe_award(Cabinet& cabinet) {
    cabinet.boot_into_game().z.x_vorgabe = 10;
    cabinet.ablauf.gehe_zu(einstieg::xe_spiel);
}

/// The most that can move at once: all lamps flash, under a notice and both points awards.
void show_notice_and_awards(Cabinet& cabinet) {
    AutomatZustand& z = cabinet.boot_into_game().z;
    z.latinum_plus = z.titan_plus = 1;
    cabinet.ablauf.gehe_zu(einstieg::mission_erfuellt);
}

void as_frames(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(frames, leaving_the_menu, leaving_the_menu)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, back_to_the_menu, back_to_the_menu)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, leaderboard, leaderboard)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, settings, settings)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, spinning, spinning)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, blue_game, blue_game)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, xe_award, xe_award)->Apply(as_frames);
BENCHMARK_CAPTURE(frames, show_notice_and_awards, show_notice_and_awards)->Apply(as_frames);

/// All that the resting menu costs in each takt.
void resting_menu(benchmark::State& state) {
    Offscreen screen(window.w, window.h);
    StageRenderer renderer(screen.renderer(), asset_dir);
    Cabinet cabinet;
    cabinet.boot();
    draw_frame(screen, renderer, cabinet.z.stage, 0);
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(renderer.update(cabinet.z.stage, 0));
    }
}
BENCHMARK(resting_menu)->Unit(benchmark::kMillisecond);

/// From nothing to the whole playfield, which is more than the real first frame shows.
void first_frame(benchmark::State& state) {
    Offscreen screen(window.w, window.h);
    Cabinet cabinet;
    cabinet.boot_into_game().timer.fire();
    for ([[maybe_unused]] auto _ : state) {
        StageRenderer renderer(screen.renderer(), asset_dir);
        draw_frame(screen, renderer, cabinet.z.stage, 0);
    }
}
BENCHMARK(first_frame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plenvik
