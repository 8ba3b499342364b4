/*
 * Names things after the process that makes them, so that kind "copy-" in process 412 gives
 * "copy-412-", and removes those whose process no longer exists.
 */
#include "database/left_by_the_dead.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <system_error>

#include <unistd.h>

namespace plenvik {

std::string name_of_this_process(std::string_view kind) {
    return std::string(kind) + std::to_string(getpid()) + "-";
}

void remove_what_the_dead_left(const std::filesystem::path& folder, std::string_view kind) {
    std::error_code unknown;
    for (const auto& entry : std::filesystem::directory_iterator(folder, unknown)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kind)) {
            continue;
        }
        // Signal 0 only asks whether the process exists; EPERM means that it does, under another
        // user, so ESRCH alone counts. Zero or a negative number would address process groups.
        pid_t maker = 0;
        const char* end = name.data() + name.size();
        const auto [after, error] = std::from_chars(name.data() + kind.size(), end, maker);
        // Only a name in full, so that another kind that begins alike is never taken for this one.
        if (error == std::errc{} && after != end && *after == '-' && maker > 0 && kill(maker, 0) != 0 &&
            errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), unknown);
        }
    }
}

}  // namespace plenvik
