#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <httplib.h>

#include "support/temp_folder.h"

namespace plenvik {

inline int status(const httplib::Result& result) {
    return result ? result->status : 0;
}

/// The first line of what a service wrote to standard error.
inline std::string first_line(const std::filesystem::path& errors) {
    const std::string written = read_file(errors);
    return written.substr(0, written.find('\n'));
}

/// Every file under the folder, by its path within it, as files_in gives them; a link as its target.
inline std::map<std::string, std::string> files_under(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory() || entry.is_symlink()) {
            const auto relative = std::filesystem::relative(entry.path(), folder);
            const auto in_folder = files_in(entry.path().parent_path());
            std::error_code no_target;
            files[relative] =
                in_folder.at(entry.path().filename()) +
                (entry.is_symlink() ? " -> " + read_symlink(entry.path(), no_target).string() : "");
        }
    }
    return files;
}

}  // namespace plenvik
