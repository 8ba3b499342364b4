#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include "automat/automat.h"
#include "desktop/audio/mixer.h"
#include "desktop/net/http_client.h"
#include "desktop/storage/sqlite_store.h"
#include "desktop/window/metronome.h"
#include "desktop/window/window.h"

namespace plenvik {

/// The machine in its window. This is the clock, the dice and the host that the machine sees.
class Game final : Timer, Random, Host {
public:
    /// Throws StoreInUse, or std::runtime_error if there can be no window.
    Game(const std::filesystem::path& asset_dir, const std::filesystem::path& data_dir,
         std::string_view rangliste_url);

    /// Waits for an event or for what is due next, serves it and draws. False once the game is to end.
    bool turn();

private:
    using Clock = Metronome::Clock;

    void start(std::chrono::milliseconds period, std::function<void()> on_time) override;
    void stop() override;
    double next() override;
    void set_scaling(Scaling scaling) override;
    void quit() override;

    void serve_events();
    void serve(const SDL_Event& event);
    void serve_clocks();
    void draw();
    void tell_player();

    std::filesystem::path asset_dir_;
    // The window comes first: if there can be none, the stored game stays untouched.
    Window window_;
    SqliteStore store_;
    Mixer mixer_;
    std::unique_ptr<HttpClient> http_;
    std::mt19937_64 generator_;
    Automat automat_;

    Metronome takte_;
    std::optional<Metronome> timer_;
    std::function<void()> on_time_;
    Clock::time_point earliest_frame_;
    bool frame_wanted_ = true;
    bool running_ = true;
};

}  // namespace plenvik
