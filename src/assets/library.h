#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/geometry.h"
#include "assets/layout.h"

namespace plenvik {

struct StepRange {
    int first = 1;
    int last = 0;

    constexpr bool contains(int step) const { return step >= first && step <= last; }
};

struct LibraryChild {
    std::string_view name;
    std::string_view library_name;
    Point place = {};  ///< From the parent's origin.
};

/// What the machine knows of a picture. How it looks at each step is the renderer's business.
struct LibraryPicture {
    std::string name;
    int steps = 1;
    std::optional<Box> tap_box;          ///< From the picture's origin. Decoration has none.
    StepRange deaf_steps;                ///< At these steps neither the picture nor its children take taps.
    std::vector<LibraryChild> children;  ///< From the bottom to the top.
    std::vector<std::string> text_fields;
};

/// Every picture of the library.
std::span<const LibraryPicture> library_pictures();

/// Throws std::logic_error, naming the picture, if the library has none of that name.
const LibraryPicture& library_picture(std::string_view name);

std::string lit_name(std::string_view lamp);
std::string symbol_name(std::string_view code);
std::string digit_name(layout::DigitSet set, int digit);

}  // namespace plenvik
