#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace plenvik {

/// Discards what is written to standard error while it lives. The sound and window systems that SDL
/// tries in turn each complain on their own if they find no card or no server.
class MutedStderr {
public:
    MutedStderr() {
        if (const int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
            if (original_ >= 0) {
                dup2(null, STDERR_FILENO);
            }
            close(null);
        }
    }

    ~MutedStderr() {
        if (original_ >= 0) {
            dup2(original_, STDERR_FILENO);
            close(original_);
        }
    }

    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int original_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
};

}  // namespace plenvik
