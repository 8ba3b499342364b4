#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

namespace plenvik::leaderboard {

/// A lock that lets those who wait for it in by turns, in the order in which they came, so that none waits
/// behind more than those who came before it. std::mutex lets a thread that has just let go take it again
/// before the others wake, so that under load a few requests waited many times as long as the rest.
class Turns {
public:
    void lock() {
        std::unique_lock guard(mutex_);
        if (!taken_) {
            taken_ = true;
            return;
        }
        Waiter waiter;
        waiting_.push_back(&waiter);
        waiter.called.wait(guard, [&waiter] { return waiter.its_turn; });
    }

    /// Hands the lock to the first who waits, if anyone does.
    void unlock() {
        const std::scoped_lock guard(mutex_);
        if (waiting_.empty()) {
            taken_ = false;
            return;
        }
        Waiter* next = waiting_.front();
        waiting_.pop_front();
        next->its_turn = true;
        next->called.notify_one();
    }

private:
    struct Waiter {
        std::condition_variable called;
        bool its_turn = false;
    };

    std::mutex mutex_;
    bool taken_ = false;
    std::deque<Waiter*> waiting_;
};

}  // namespace plenvik::leaderboard
