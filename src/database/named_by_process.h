#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plenvik {

/// The start of the name of a file that this process makes under `kind` and may leave behind if it is killed:
/// KIND, this process's id, and a dash, after which the maker adds a part of its own.
std::string name_of_this_process(std::string_view kind);

/// Removes, with all they hold, what lies in `folder` under a name that name_of_this_process gave for `kind`
/// in a process of this user that no longer runs. What a process that still runs made is its own, and is
/// kept.
void remove_what_the_dead_left(const std::filesystem::path& folder, std::string_view kind);

}  // namespace plenvik
