#include <benchmark/benchmark.h>

#include "desktop/storage/sqlite_store.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

/// A record of a game's size, whose credit grows by `gain` before each flush.
void flush(benchmark::State& state, double gain) {
    const TempFolder folder;
    SqliteStore store(folder.path());
    Record record{{"coins", 0.0}};
    while (record.size() < 32) {
        record.emplace("key_" + std::to_string(record.size()), 7193.0);
    }
    store.flush(record);
    auto& coins = std::get<double>(record["coins"]);
    for ([[maybe_unused]] auto iteration : state) {
        coins += gain;
        store.flush(record);
    }
}
BENCHMARK_CAPTURE(flush, changed, 20)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(flush, unchanged, 0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace plenvik
