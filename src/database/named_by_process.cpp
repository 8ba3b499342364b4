#include "database/named_by_process.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace plenvik {

std::string name_of_this_process(std::string_view kind) {
    return std::string(kind) + std::to_string(getpid()) + "-";
}

namespace {

/// In a folder that all may write, such as the temporary one, another user's folder under such a name may
/// hold links that they change while it is removed.
bool made_by_this_user(const std::filesystem::path& file) {
    struct stat status {};
    return lstat(file.c_str(), &status) == 0 && status.st_uid == geteuid();
}

}  // namespace

void remove_what_the_dead_left(const std::filesystem::path& folder, std::string_view kind) {
    std::error_code unknown;
    for (std::filesystem::directory_iterator entry(folder, unknown), last; !unknown && entry != last;
         entry.increment(unknown)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(kind)) {
            continue;
        }
        pid_t maker = 0;
        const char* end = name.data() + name.size();
        const auto [after, error] = std::from_chars(name.data() + kind.size(), end, maker);
        // Only a name in full, so that another kind that begins alike is never taken for this one.
        if (error == std::errc{} && after != end && *after == '-' && maker > 0 && kill(maker, 0) != 0 &&
            errno == ESRCH && made_by_this_user(entry->path())) {
            std::error_code ignored;  // What cannot be removed now, a later start removes.
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

}  // namespace plenvik
