#include "desktop/storage/data_folder.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "database/errors.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;

fs::path path_from_environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

fs::path home_folder() {
    if (fs::path home = path_from_environment("HOME"); home.is_absolute()) {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : ".";
}

}  // namespace

fs::path data_folder() {
    // A relative path counts as unset: it would give each working directory a game of its own.
    const fs::path data_home = path_from_environment("XDG_DATA_HOME");
    return (data_home.is_absolute() ? data_home : home_folder() / ".local/share") / "plenvik";
}

void create_private_folder(const fs::path& folder) {
    std::error_code cause;
    if (fs::create_directories(folder, cause)) {
        std::error_code ignored;  // Not every file system has permissions.
        fs::permissions(folder, fs::perms::owner_all, ignored);
    } else if (cause) {
        throw failure_of("make the folder", folder, cause.value());
    }
}

}  // namespace plenvik
