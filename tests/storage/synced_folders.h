#pragma once

#include <filesystem>

namespace plenvik {

/// Forgets the folders synced so far.
void forget_synced_folders();

/// Whether an fsync or fdatasync of this folder has returned since it last forgot, and since the last removal
/// of a file in it.
bool was_synced(const std::filesystem::path& folder);

}  // namespace plenvik
