#pragma once

#include <chrono>
#include <functional>

namespace plenvik {

/// One repeating timer on a clock of its own. Its calls come between two takte.
class Timer {
public:
    virtual ~Timer() = default;

    virtual void start(std::chrono::milliseconds period, std::function<void()> on_time) = 0;
    virtual void stop() = 0;
};

}  // namespace plenvik
