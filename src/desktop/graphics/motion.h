#pragma once

#include <algorithm>

/// The curves of the animations. All give exactly 0 and 1 at their ends, so that what rests does not change.
namespace plenvik::graphics {

/// 0 until `from`, 1 from `to` on, and a straight line between.
constexpr double ramp(double time, double from, double to) {
    return std::clamp((time - from) / (to - from), 0.0, 1.0);
}

/// Rises to 1 between the first two times, and falls back to 0 between the last two.
constexpr double swell(double time, double rise_from, double rise_to, double fall_from, double fall_to) {
    return ramp(time, rise_from, rise_to) - ramp(time, fall_from, fall_to);
}

constexpr double ease_in(double progress) {
    return progress * progress;
}

constexpr double ease_out(double progress) {
    return 1 - ease_in(1 - progress);
}

constexpr double ease_in_out(double progress) {
    return progress * progress * (3 - 2 * progress);
}

/// Shoots a little beyond 1 and settles.
constexpr double overshoot(double progress) {
    const double rest = 1 - progress;
    return 1 + rest * rest * (2 - 3 * rest);
}

}  // namespace plenvik::graphics
