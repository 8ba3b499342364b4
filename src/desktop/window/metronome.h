#pragma once

#include <algorithm>
#include <chrono>

namespace plenvik {

/// Beats at a fixed period by the clock, however often it is asked.
class Metronome {
public:
    using Clock = std::chrono::steady_clock;

    Metronome(Clock::duration period, Clock::time_point first_beat) : period_(period), next_(first_beat) {}

    Clock::time_point next_beat() const { return next_; }

    /// Takes the beats that are due. A short delay is made up for. The backlog of a stall is dropped,
    /// or the game would rush past a decision that the player never saw.
    int take_beats(Clock::time_point now) {
        if (now < next_) {
            return 0;
        }
        const auto due = 1 + (now - next_) / period_;
        if (due > longest_backlog) {
            next_ = now + period_;
            return 1;
        }
        next_ += due * period_;
        return static_cast<int>(due);
    }

    /// How far it is from the last beat to the next, from 0 to 1.
    double fraction(Clock::time_point now) const {
        return std::clamp(1 - std::chrono::duration<double>(next_ - now) / period_, 0.0, 1.0);
    }

private:
    static constexpr int longest_backlog = 3;

    Clock::duration period_;
    Clock::time_point next_;
};

}  // namespace plenvik
