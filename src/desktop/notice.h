#pragma once

#include <filesystem>
#include <string>

namespace plenvik {

/// What the player is to read in a window of its own, in German.
struct Notice {
    std::string text;
    std::string place;  ///< A folder, to be shown on a line of its own; may be empty.
    /// The copy of a stored game that the notice tells of, if any: the notice comes back until its OK.
    std::filesystem::path copy;

    bool operator==(const Notice&) const = default;
};

}  // namespace plenvik
