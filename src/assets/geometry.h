#pragma once

namespace plenvik {

/// Stage pixels from the top left, y downwards.
struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool contains(Point p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

inline constexpr Box stage_box{0, 0, 610, 800};

/// A picture that is not needed is parked: moved this far down, out of view.
inline constexpr int parking_distance = 9000;

constexpr Point parked(Point place) {
    return {place.x, place.y + parking_distance};
}

constexpr bool in_view(Point place) {
    constexpr int horizon = 8000;
    return place.x < horizon && place.y >= 0 && place.y < horizon;
}

}  // namespace plenvik
