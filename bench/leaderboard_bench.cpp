#include <map>

#include <benchmark/benchmark.h>

#include "crowded_board.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/ranking.h"
#include "leaderboard/service.h"
#include "support/temp_folder.h"

namespace plenvik::leaderboard {
namespace {

struct CrowdedFile {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "board.db";
};

struct CrowdedBoard {
    CrowdedBoard() { add_players(file, 100'000); }

    TempFolder folder;
    std::filesystem::path file = folder.path() / "board.db";
    Service service{file};
};

/// The asker has won something since the last request, so each one also writes.
void page_among_100000(benchmark::State& state, int coins, int page) {
    static CrowdedBoard board;  // Filling it takes far longer than measuring it.
    const std::string target =
        "/plenvik_x/rangliste.php?rl_name=Android&rl_titan=0&kundenid=" + new_customer_id() +
        "&rl_coins=" + std::to_string(coins) + "&rl_pages=" + std::to_string(page) + "&rl_latinum=";
    int latinum = 0;
    for ([[maybe_unused]] auto iteration : state) {
        if (board.service.answer(target + std::to_string(++latinum)).status != Status::ok) {
            state.SkipWithError("the request was refused");
            break;
        }
    }
}
BENCHMARK_CAPTURE(page_among_100000, first_page_best_player, 2'000'000, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(page_among_100000, first_page_last_player, 0, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(page_among_100000, last_page_last_player, 0, 8333)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// A board of `players`, served and stopped, as a start finds it.
const std::filesystem::path& stopped_board(int players) {
    static std::map<int, CrowdedFile> boards;
    auto [board, made] = boards.try_emplace(players);
    if (made) {
        { const Service making(board->second.file); }
        add_players(board->second.file, players);
        { const Service checkpointing(board->second.file); }
    }
    return board->second.file;
}

/// The start's whole look: SQLite's quick check of the file and the full check of the players' table with its
/// indexes, which the quick check leaves out.
void look_at_start(benchmark::State& state) {
    const DatabaseFile file(stopped_board(static_cast<int>(state.range(0))));
    for ([[maybe_unused]] auto iteration : state) {
        benchmark::DoNotOptimize(Ranking::look_into(file));
    }
}
BENCHMARK(look_at_start)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The quick check alone, as the start ran it before it checked the players' table in full.
void quick_check_alone(benchmark::State& state) {
    Database looking(stopped_board(static_cast<int>(state.range(0))), std::chrono::seconds(0),
                     Database::Opening::to_look);
    for ([[maybe_unused]] auto iteration : state) {
        for (Statement verdict = looking.query("PRAGMA quick_check"); verdict.step();) {
        }
    }
}
BENCHMARK(quick_check_alone)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace plenvik::leaderboard
