#include <benchmark/benchmark.h>

#include "automat/automat.h"
#include "shell/automat_zustand.h"
#include "support/fake_platform.h"

namespace plenvik {
namespace {

struct NoSound final : Sound {
    void play(std::string_view, double) override {}
    void stop_all() override {}
    void set_gain(double) override {}
};

struct NoStore final : Store {
    Record load() override { return {}; }
    void flush(const Record&) override {}
    void keep_aside(Taken) override {}
    bool saves() const override { return true; }
};

/// Autoplay with both automatic risk levels set, so that ladders, shows and blue games all have their share.
void takte(benchmark::State& state) {
    FakePlatform fake;
    fake.random.generator.emplace(1);
    NoSound sound;
    NoStore store;
    Automat automat({sound, store, fake.http, fake.random, fake.timer, fake.host});

    AutomatZustand& z = automat.zustand();
    z.hauptmenu = false;
    z.start_automatik = true;
    z.risiko_automatik_links = z.risiko_automatik_rechts = 5;
    for ([[maybe_unused]] auto _ : state) {
        if (z.mauer) {
            z.fragebox_klick = 2;  // A blue game would wait for ever.
        }
        automat.takt();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(takte);

}  // namespace
}  // namespace plenvik
