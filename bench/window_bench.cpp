#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "desktop/window/game.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

double resident_megabytes() {
    long total = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> total >> resident;
    return static_cast<double>(resident * sysconf(_SC_PAGESIZE)) / 1e6;
}

/// The yardstick: a window like the game's that shows nothing.
class EmptyWindow {
public:
    explicit EmptyWindow(const std::filesystem::path&) {
        SDL_ShowWindow(window_.get());
        SDL_RenderClear(renderer_.get());
        SDL_RenderPresent(renderer_.get());
    }

    static void turn() { SDL_Delay(1); }

private:
    Display display_;
    WindowHandle window_ = Display::open_window();
    graphics::RendererHandle renderer_ = Display::make_renderer(*window_);
};

struct RealGame {
    explicit RealGame(const std::filesystem::path& data_dir) : game(PLENVIK_ASSET_DIR, data_dir, "") {}

    void turn() { game.turn(); }

    Game game;
};

/// The share of a core that the whole process takes, sound and saving included, in percent.
template <typename Program>
double run_for(Program& program, Seconds time) {
    const std::clock_t before = std::clock();
    for (const auto end = Clock::now() + time; Clock::now() < end;) {
        program.turn();
    }
    return 100.0 * static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC / time.count();
}

/// Prints the seconds to the first frame, and then the load and the memory once the menu rests.
template <typename Program>
void measure(const std::filesystem::path& data_dir) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    malloc_trim(0);
    const double memory_before = resident_megabytes();
    const Clock::time_point start = Clock::now();
    Program program(data_dir);
    program.turn();
    std::cout << Seconds(Clock::now() - start).count() << '\n';
    run_for(program, Seconds(3));
    std::cout << run_for(program, Seconds(2)) << '\n' << resident_megabytes() - memory_before << std::endl;
}

/// The time is that to the first frame. Each start is a process of its own, on the screen if there is one.
template <typename Program>
void start(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        const TempFolder data;
        const ChildProcess process([&] { measure<Program>(data.path()); });
        state.SetIterationTime(std::stod(process.read_line().value()));
        state.counters["resting_cpu_percent"] = std::stod(process.read_line().value());
        state.counters["megabytes"] = std::stod(process.read_line().value());
    }
}
BENCHMARK(start<EmptyWindow>)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(start<RealGame>)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plenvik
