#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "assets/geometry.h"
#include "stage/picture.h"

namespace plenvik {

/// The stacking list of pictures, and the one pointer that acts on them.
class Stage {
public:
    /// From the bottom to the top, parked pictures included.
    std::span<const PicturePtr> pictures() const { return pictures_; }

    /// The lowest picture with that library name, or null.
    const Picture* find(std::string_view library_name) const;

    /// Creates a picture and lays it on top of all others.
    PicturePtr add(std::string_view library_name, Point place);

    /// Creates a picture at `index` of the stacking list; what lay there and above moves up.
    PicturePtr insert(std::size_t index, std::string_view library_name, Point place);

    void remove(const PicturePtr& picture);

    /// The pointer, in stage pixels. Outside the stage it hits nothing.
    void press(Point point);
    void move(Point point);
    void release(Point point);

    /// For a press handler: until the next release, wherever that is, the pressed picture follows the
    /// pointer sideways between x 0 and `max_x`, and `on_move` is called at each move.
    void start_drag(int max_x, std::function<void()> on_move);

private:
    struct Drag {
        int grip;  ///< The pointer's x less the picture's.
        int max_x;
        std::function<void()> on_move;
    };

    Picture* hit(Point point) const;
    void let_go();

    std::vector<PicturePtr> pictures_;
    Picture* held_ = nullptr;
    Point pressed_at_;
    std::optional<Drag> drag_;
};

}  // namespace plenvik
