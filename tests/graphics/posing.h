#pragma once

#include <filesystem>

#include "stage/picture.h"

namespace plenvik {

inline const std::filesystem::path asset_dir = PLENVIK_ASSET_DIR;

/// Lets the picture show `step`, on its way to the following one.
inline Picture& pose(Picture& picture, int step) {
    picture.playhead.jump(step);
    picture.playhead.advance([](int) {});
    return picture;
}

}  // namespace plenvik
