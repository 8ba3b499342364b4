#pragma once

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plenvik {

/// Runs a function in a forked process, whose standard output the test reads. It never outlives the test.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void()>& body) {
        std::array<int, 2> ends{};
        if (pipe2(ends.data(), O_CLOEXEC) != 0 || (id_ = fork()) < 0) {
            throw std::system_error(errno, std::generic_category());
        }
        if (id_ == 0) {
            run(body, ends[1]);
        }
        close(ends[1]);
        output_ = ends[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        end(SIGKILL);
        close(output_);
    }

    /// Waits for the next line; none once the process has ended.
    std::optional<std::string> read_line() const {
        std::string line;
        for (char character = 0; read(output_, &character, 1) == 1; line += character) {
            if (character == '\n') {
                return line;
            }
        }
        return std::nullopt;
    }

    /// Waits for the end. True if the process exited with status 0.
    bool wait() { return end(0); }

    /// The process's id while it runs.
    pid_t id() const { return id_; }

    /// Sends the signal and waits for the end. True if the process exited with status 0.
    bool end(int signal) {
        int status = -1;
        if (id_ > 0) {
            kill(id_, signal);
            waitpid(std::exchange(id_, -1), &status, 0);
        }
        return status == 0;
    }

    /// Sends the signal and waits up to `patience` for the end, then kills the process. True if it exited
    /// with status 0 in that time, so that a process that ignores the signal fails the test rather than hangs
    /// it.
    bool end_within(int signal, std::chrono::milliseconds patience) {
        int status = -1;
        if (id_ > 0) {
            kill(id_, signal);
            const auto deadline = std::chrono::steady_clock::now() + patience;
            while (waitpid(id_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                status = -1;
            }
            if (status == -1) {
                end(SIGKILL);
            }
            id_ = -1;
        }
        return status == 0;
    }

private:
    [[noreturn]] static void run(const std::function<void()>& body, int output) noexcept {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(output, STDOUT_FILENO);
        body();
        _exit(1);
    }

    pid_t id_ = -1;
    int output_ = -1;
};

}  // namespace plenvik
