#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <vector>

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "automat/automat.h"
#include "desktop/graphics/screenshot.h"
#include "desktop/graphics/stage_renderer.h"
#include "shell/ablauf.h"
#include "shell/automat_zustand.h"
#include "shell/einstieg.h"
#include "support/fake_platform.h"

namespace plenvik {
namespace {

const std::filesystem::path asset_dir = PLENVIK_ASSET_DIR;
constexpr SDL_Rect window{0, 0, stage_box.width, stage_box.height};

/// The real machine, resting in its main menu.
class Game {
public:
    Game() {
        fake_.random.generator.emplace(1);
        run(40);
    }

    void run(int takte) {
        for (int takt = 0; takt < takte; ++takt) {
            automat.takt();
            fake_.timer.fire();
        }
    }

    void tap(Point point) {
        automat.press(point);
        automat.release(point);
    }

    /// Leaves the menu and waits for the end of the opening show.
    AutomatZustand& start() {
        tap({305, 145});
        run(110);
        return automat.zustand();
    }

private:
    FakePlatform fake_;

public:
    Automat automat{fake_.platform()};
};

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
void frames(benchmark::State& state, void (*begin)(Game&)) {
    constexpr std::size_t frames_per_takt = 4;
    Offscreen screen(window.w, window.h);
    StageRenderer renderer(screen.renderer(), asset_dir);
    std::vector best(100 * frames_per_takt, std::numeric_limits<double>::max());
    double worst = 0;
    for ([[maybe_unused]] auto _ : state) {
        Game game;
        begin(game);
        draw_frame(screen, renderer, game.automat.stage(), 0);
        double total = 0;
        for (std::size_t frame = 0; frame < best.size(); ++frame) {
            const double fraction = static_cast<double>(frame % frames_per_takt) / frames_per_takt;
            game.run(fraction == 0 ? 1 : 0);
            const double time =
                milliseconds([&] { draw_frame(screen, renderer, game.automat.stage(), fraction); });
            best[frame] = std::min(best[frame], time);
            worst = std::max(worst, time);
            total += time;
        }
        state.SetIterationTime(total / static_cast<double>(best.size()) / 1000);
    }
    state.counters["busiest_ms"] = std::ranges::max(best);
    state.counters["worst_ms"] = worst;
}

void leaving_the_menu(Game& game) {
    game.tap({305, 145});
}

void back_to_the_menu(Game& game) {
    game.start();
    game.tap({60, 20});
}

void leaderboard(Game& game) {
    game.tap({305, 255});
}

void settings(Game& game) {
    game.tap({305, 475});
}

void spinning(Game& game) {
    game.start().start_automatik = true;
}

void blue_game(Game& game) {
    game.start().gs_sonderspiele = 1;
    game.automat.zustand().start_automatik = true;
}

void xe_award(Game& game) {
    game.start().x_vorgabe = 10;
    game.automat.ablauf().gehe_zu(einstieg::xe_spiel);
}

/// The most that can move at once: all lamps flash, under a notice and both points awards.
void show_notice_and_awards(Game& game) {
    AutomatZustand& z = game.start();
    z.latinum_plus = z.titan_plus = 1;
    game.automat.ablauf().gehe_zu(einstieg::mission_erfuellt);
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
    const Game game;
    draw_frame(screen, renderer, game.automat.stage(), 0);
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(renderer.update(game.automat.stage(), 0));
    }
}
BENCHMARK(resting_menu)->Unit(benchmark::kMillisecond);

/// From nothing to the whole playfield, which is more than the real first frame shows.
void first_frame(benchmark::State& state) {
    Offscreen screen(window.w, window.h);
    Game game;
    game.start();
    for ([[maybe_unused]] auto _ : state) {
        StageRenderer renderer(screen.renderer(), asset_dir);
        draw_frame(screen, renderer, game.automat.stage(), 0);
    }
}
BENCHMARK(first_frame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plenvik
