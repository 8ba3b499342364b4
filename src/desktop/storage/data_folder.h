#pragma once

#include <filesystem>

namespace plenvik {

/// Where the game keeps its files: $XDG_DATA_HOME/plenvik, else ~/.local/share/plenvik. It need not exist.
std::filesystem::path data_folder();

/// Creates a missing folder, for its owner alone: the stored game holds the player's leaderboard id.
/// Throws DatabaseError.
void create_private_folder(const std::filesystem::path& folder);

}  // namespace plenvik
