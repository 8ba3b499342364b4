/*
 * Fits the stage into an area and maps points of that area back to stage pixels, both through
 * stage_viewport(), so that the two agree for the same area and scaling.
 */
#include "desktop/window/viewport.h"

#include <algorithm>
#include <cmath>

namespace plenvik {

SDL_Rect stage_viewport(Size area, Scaling scaling) {
    if (scaling == Scaling::exact_fit) {
        return {0, 0, area.width, area.height};
    }
    const double scale = std::min(1.0 * area.width / stage_box.width, 1.0 * area.height / stage_box.height);
    const auto width = static_cast<int>(std::lround(stage_box.width * scale));
    const auto height = static_cast<int>(std::lround(stage_box.height * scale));
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

Point stage_point(SDL_Point point, Size area, Scaling scaling) {
    const SDL_Rect viewport = stage_viewport(area, scaling);
    const auto along = [](int offset, int length, int stage_length) {
        // At a length of 200 for 100 stage pixels, offset 3 gives 1.75 and so pixel 1. Offset -1
        // gives -0.25, which floor() keeps outside at -1, where truncation would make it 0.
        const double pixel_centre = offset + 0.5;
        return static_cast<int>(std::floor(pixel_centre * stage_length / std::max(length, 1)));
    };
    return {along(point.x - viewport.x, viewport.w, stage_box.width),
            along(point.y - viewport.y, viewport.h, stage_box.height)};
}

}  // namespace plenvik
