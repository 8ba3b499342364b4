#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <httplib.h>
#include <pthread.h>

namespace plenvik::leaderboard {

/// How many workers the service makes, and what holds the number down.
struct WorkerPlan {
    std::size_t count = 0;
    /// The limit that allows no more than `count`, as the operator sets it; empty where none does.
    std::string bound;
};

/// As many workers as the service wants, within a share of the process limit and of the address space, so
/// that threads that wait do not take all that the system allows.
WorkerPlan plan_workers();

/// Workers that answer the connections in turn, each on a stack of the size that it needs rather than the
/// default, which ulimit -s sets and is 8 MiB as a rule. Unlike the library's own pool, it takes as many
/// workers as the system makes and says why it made no more, where the library's waited forever on the ones
/// that it had made.
class WorkerPool final : public httplib::TaskQueue {
public:
    /// Four times what answers every request of the tests, which pass on 64 KiB.
    static constexpr std::size_t stack_size = std::size_t{256} * 1024;

    /// Makes up to `count` workers, and stops at the first that the system refuses.
    explicit WorkerPool(std::size_t count);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool() override { shutdown(); }

    std::size_t size() const { return workers_.size(); }

    /// Why the system made no more workers; empty if it made all that were asked for.
    std::error_code refused() const { return refused_; }

    void enqueue(std::function<void()> job) override;

    /// Waits until the jobs queued are done, and ends the workers.
    void shutdown() override;

private:
    static void* work(void* pool);

    std::mutex mutex_;
    std::condition_variable woken_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::vector<pthread_t> workers_;
    std::error_code refused_;
};

}  // namespace plenvik::leaderboard
