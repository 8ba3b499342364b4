/*
 * Wraps a pixman region so that it is freed with its owner and takes and gives SDL rectangles.
 */
#pragma once

#include <span>
#include <utility>
#include <vector>

#include <SDL.h>
#include <pixman.h>

namespace plenvik::graphics {

/// A set of pixels, held as rectangles that do not overlap.
class Region {
public:
    Region() { pixman_region32_init(&region_); }
    explicit Region(const SDL_Rect& rect) : Region() { add(rect); }
    // Starts as an empty region and swaps, so the source is left with a valid one that its
    // destructor can free.
    Region(Region&& other) noexcept : Region() { std::swap(region_, other.region_); }
    Region& operator=(Region&&) = delete;
    ~Region() { pixman_region32_fini(&region_); }

    bool empty() const { return pixman_region32_not_empty(&region_) == 0; }

    std::vector<SDL_Rect> rects() const {
        int count = 0;
        const pixman_box32_t* first = pixman_region32_rectangles(&region_, &count);
        std::vector<SDL_Rect> result;
        for (const pixman_box32_t& box : std::span(first, count)) {
            // The second corner lies just outside the box: x from 2 to 5 gives a width of 3.
            result.push_back({box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1});
        }
        return result;
    }

    void add(const SDL_Rect& rect) {
        // pixman takes width and height as unsigned, so a negative one would become huge.
        if (rect.w > 0 && rect.h > 0) {
            pixman_region32_union_rect(&region_, &region_, rect.x, rect.y, rect.w, rect.h);
        }
    }

    // An empty rectangle makes an empty region here, and so removes nothing.
    void remove(const SDL_Rect& rect) { pixman_region32_subtract(&region_, &region_, Region(rect).get()); }

    Region within(const SDL_Rect& rect) const {
        Region part(rect);
        pixman_region32_intersect(part.get(), part.get(), &region_);
        return part;
    }

    pixman_region32_t* get() const { return &region_; }

private:
    mutable pixman_region32_t region_;  ///< pixman takes even what it only reads by a plain pointer.
};

}  // namespace plenvik::graphics
