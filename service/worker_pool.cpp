#include "worker_pool.h"

#include <csignal>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace plenvik::leaderboard {
namespace {

// Each connection holds a worker while its request arrives, so a crowd of slow ones waits its turn only once
// there are more of them than workers; and each of those is let go after its time to arrive.
constexpr std::size_t workers_wanted = 1024;

/// The soft limit, or nothing where there is none.
std::optional<rlim_t> soft_limit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return limit.rlim_cur;
}

}  // namespace

WorkerPlan plan_workers() {
    WorkerPlan plan{workers_wanted, ""};
    // The process limit counts each thread of the user's, so half of it is left for the user's other ones.
    if (const auto processes = soft_limit(RLIMIT_NPROC); processes && *processes / 2 < plan.count) {
        plan = {*processes / 2, "half of the process limit, ulimit -u " + std::to_string(*processes)};
    }
    // Three quarters of the address space are left for the database's cache and the requests. Each stack has
    // a guard page below it.
    const std::size_t each = WorkerPool::stack_size + static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (const auto bytes = soft_limit(RLIMIT_AS); bytes && *bytes / 4 / each < plan.count) {
        plan = {*bytes / 4 / each,
                "a quarter of the address space, ulimit -v " + std::to_string(*bytes / 1024)};
    }
    return plan;
}

WorkerPool::WorkerPool(std::size_t count) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack_size);
    // A worker takes no signal: the service's stop is awaited by a thread of its own.
    sigset_t all;
    sigfillset(&all);
    pthread_attr_setsigmask_np(&attributes, &all);
    workers_.reserve(count);
    while (workers_.size() < count) {
        pthread_t worker{};
        if (const int error = pthread_create(&worker, &attributes, &WorkerPool::work, this); error != 0) {
            refused_ = std::error_code(error, std::generic_category());
            break;
        }
        workers_.push_back(worker);
    }
    pthread_attr_destroy(&attributes);
}

void WorkerPool::enqueue(std::function<void()> job) {
    {
        const std::scoped_lock lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    woken_.notify_one();
}

void WorkerPool::shutdown() {
    {
        const std::scoped_lock lock(mutex_);
        ending_ = true;
    }
    woken_.notify_all();
    for (const pthread_t worker : workers_) {
        pthread_join(worker, nullptr);
    }
    workers_.clear();
}

void* WorkerPool::work(void* pool) {
    auto& self = *static_cast<WorkerPool*>(pool);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(self.mutex_);
            self.woken_.wait(lock, [&self] { return self.ending_ || !self.jobs_.empty(); });
            if (self.jobs_.empty()) {
                return nullptr;
            }
            job = std::move(self.jobs_.front());
            self.jobs_.pop_front();
        }
        job();
    }
}

}  // namespace plenvik::leaderboard
