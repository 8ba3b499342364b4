#pragma once

#include <SDL.h>

#include "assets/geometry.h"
#include "platform/host.h"

namespace plenvik {

struct Size {
    int width = 0;
    int height = 0;
};

/// Where the stage lies in an area of that size.
SDL_Rect stage_viewport(Size area, Scaling scaling);

/// The stage pixel under a point of that area; beside the viewport it lies outside the stage.
Point stage_point(SDL_Point point, Size area, Scaling scaling);

}  // namespace plenvik
