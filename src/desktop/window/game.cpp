#include "desktop/window/game.h"

#include <algorithm>
#include <utility>

#include "desktop/window/message_box.h"

namespace plenvik {
namespace {

constexpr auto takt_period = std::chrono::nanoseconds(std::chrono::seconds(1)) / takte_je_sekunde;

constexpr Point off_stage{-1, -1};

std::mt19937_64 freshly_seeded() {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    return std::mt19937_64(seed);
}

}  // namespace

Game::Game(const std::filesystem::path& asset_dir, const std::filesystem::path& data_dir,
           std::string_view rangliste_url)
    : asset_dir_(asset_dir),
      window_(asset_dir),
      store_(data_dir),
      mixer_(asset_dir / "sounds"),
      http_(make_http_client(rangliste_url, data_dir)),
      generator_(freshly_seeded()),
      automat_({mixer_, store_, *http_, *this, *this, *this}, rangliste_url),
      takte_(takt_period, Clock::now()) {
    // Before the first frame, or the player would take the new game for the stored one.
    tell_player();
}

bool Game::turn() {
    serve_events();
    if (running_) {
        http_->poll();
        serve_clocks();
        window_.set_notice(store_.trouble());
        draw();
        // The machine finds a game that it cannot take whole as it starts up, before play.
        tell_player();
    }
    return running_;
}

void Game::start(std::chrono::milliseconds period, std::function<void()> on_time) {
    timer_.emplace(period, Clock::now() + period);
    on_time_ = std::move(on_time);
}

void Game::stop() {
    timer_.reset();
}

double Game::next() {
    // Not uniform_real_distribution, which may round up to 1.
    return static_cast<double>(generator_() >> 11) * 0x1p-53;
}

void Game::set_scaling(Scaling scaling) {
    window_.set_scaling(scaling);
}

void Game::quit() {
    running_ = false;
}

void Game::serve_events() {
    Clock::time_point due = takte_.next_beat();
    due = timer_ ? std::min(due, timer_->next_beat()) : due;
    due = frame_wanted_ ? std::min(due, earliest_frame_) : due;
    const auto patience = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());

    SDL_Event event;
    int arrived = SDL_WaitEventTimeout(&event, std::max(0, static_cast<int>(patience.count())));
    for (; arrived != 0 && running_; arrived = SDL_PollEvent(&event)) {
        serve(event);
    }
}

void Game::serve(const SDL_Event& event) {
    window_.notice(event);
    if (event.type == SDL_QUIT) {
        quit();
    } else if (event.type == SDL_MOUSEMOTION) {
        automat_.move(window_.to_stage(event.motion.x, event.motion.y));
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        automat_.press(window_.to_stage(event.button.x, event.button.y));
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
        automat_.release(window_.to_stage(event.button.x, event.button.y));
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        automat_.release(off_stage);  // The real release may go to another window.
    }
}

void Game::serve_clocks() {
    const Clock::time_point now = Clock::now();
    for (int beats = takte_.take_beats(now); beats > 0; --beats) {
        automat_.takt();
    }
    if (timer_ && timer_->take_beats(now) > 0) {
        on_time_();
    }
}

/// Stops at a request to end, which the next turn serves: what the player has not confirmed comes back at the
/// next start. Each notice is taken only as it is to show, so that it names what is there then. The notices
/// in a row share one window, opened only once there is one to show.
void Game::tell_player() {
    std::optional<NoticeWindow> window;
    while (const std::optional<Notice> notice = store_.next_notice()) {
        if (!show_notice(window, asset_dir_, notice->text, notice->place)) {
            return;
        }
        SqliteStore::confirm(*notice);
    }
    if (const auto notice = http_->take_notice()) {
        show_notice(window, asset_dir_, notice->text, notice->place);
    }
}

/// Never more often than the screen can show, however fast a mouse reports its moves.
void Game::draw() {
    const Clock::time_point now = Clock::now();
    frame_wanted_ = true;
    if (now >= earliest_frame_) {
        // A little less than the period, so that it is the screen that sets the pace wherever it can.
        earliest_frame_ = now + window_.frame_period() * 9 / 10;
        frame_wanted_ = window_.show(automat_.stage(), takte_.fraction(now));
    }
}

}  // namespace plenvik
