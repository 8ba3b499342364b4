#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plenvik {

/// Forgets the folders synced so far, and the calls recorded.
void forget_synced_folders();

/// Whether an fsync or fdatasync of this folder has returned since it last forgot, and since the last removal
/// of a file in it.
bool was_synced(const std::filesystem::path& folder);

/// The calls since it last forgot, in order: "sync FILE" for an fsync or fdatasync of what now lies at FILE,
/// given as synced_as names it, and "link NAME" for each link or linkat that gave a file the name NAME.
std::vector<std::string> recorded_calls();

/// How recorded_calls names a sync of what lies at `file` now.
std::string synced_as(const std::filesystem::path& file);

/// While it lives, the file system makes no file without a name, as some cannot.
class NoUnnamedFiles {
public:
    NoUnnamedFiles();
    NoUnnamedFiles(const NoUnnamedFiles&) = delete;
    NoUnnamedFiles& operator=(const NoUnnamedFiles&) = delete;
    ~NoUnnamedFiles();
};

}  // namespace plenvik
