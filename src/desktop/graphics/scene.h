#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace plenvik::graphics {

/// A rectangle in stage pixels, which need not be whole.
struct Area {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr double right() const { return x + width; }
    constexpr double bottom() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }

    friend constexpr bool operator==(const Area&, const Area&) = default;
};

constexpr Area overlap(const Area& a, const Area& b) {
    const double x = std::max(a.x, b.x);
    const double y = std::max(a.y, b.y);
    return {x, y, std::min(a.right(), b.right()) - x, std::min(a.bottom(), b.bottom()) - y};
}

/// 0xRRGGBB.
using Colour = std::uint32_t;

enum class Font { display, text };
enum class Align { left, centre, right };

/// A text that is too large for its box is set smaller, and at last cut off.
struct TextStyle {
    Area box;  ///< From the pen's origin.
    Font font = Font::text;
    int size = 0;  ///< In stage pixels.
    Colour colour = 0xFFFFFF;
    Align align = Align::centre;
    bool wraps = false;
};

struct Lettering {
    const TextStyle* style = nullptr;
    std::string text;

    friend bool operator==(const Lettering&, const Lettering&) = default;
    friend bool operator<(const Lettering& a, const Lettering& b) {
        return a.style == b.style ? a.text < b.text : std::less()(a.style, b.style);
    }
};

struct Sprite;

/// One thing to paint.
struct Mark {
    Area area;  ///< On the stage, after zooming.
    Area clip;
    double zoom = 1;
    double opacity = 1;
    std::variant<const Sprite*, Lettering, Colour> content;

    friend bool operator==(const Mark&, const Mark&) = default;
};

/// One frame as plain data, from the bottom to the top. Equal scenes give equal pixels.
using Scene = std::vector<Mark>;

}  // namespace plenvik::graphics
