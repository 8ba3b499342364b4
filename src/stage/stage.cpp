/*
 * Keeps the pictures from bottom to top and follows one pointer through press, move and release.
 * held_ stays on the picture where the press landed until let_go, whatever the pointer passes over
 * meanwhile. It is a plain pointer that keeps nothing alive and may point to a child, so a picture
 * that could be held must not be removed.
 */
#include "stage/stage.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace plenvik {

const Picture* Stage::find(std::string_view library_name) const {
    const auto found = std::ranges::find_if(pictures_, [library_name](const PicturePtr& picture) {
        return picture->kind().name == library_name;
    });
    return found == pictures_.end() ? nullptr : found->get();
}

PicturePtr Stage::add(std::string_view library_name, Point place) {
    return insert(pictures_.size(), library_name, place);
}

PicturePtr Stage::insert(std::size_t index, std::string_view library_name, Point place) {
    assert(index <= pictures_.size());
    PicturePtr picture = generateMCByString(library_name);
    picture->place = place;
    pictures_.insert(pictures_.begin() + static_cast<std::ptrdiff_t>(index), picture);
    return picture;
}

void Stage::remove(const PicturePtr& picture) {
    assert(!picture->kind().tap_box && picture->children().empty() && "the pointer may be holding it");
    if (const auto found = std::ranges::find(pictures_, picture); found != pictures_.end()) {
        pictures_.erase(found);
    }
}

void Stage::press(Point point) {
    let_go();
    held_ = hit(point);
    // Set before on_press runs, because start_drag computes the grip from it.
    pressed_at_ = point;
    if (held_) {
        held_->pressed = true;
        if (held_->on_press) {
            held_->on_press();
        }
    }
}

void Stage::move(Point point) {
    if (drag_) {
        // After a press at x 120 on a picture at x 100 the grip is 20, so a move to 150 puts it at
        // 130. What lies under the pointer does not matter during a drag.
        held_->place.x = std::clamp(point.x - drag_->grip, 0, drag_->max_x);
        drag_->on_move();
    } else if (held_) {
        held_->pressed = hit(point) == held_;
    }
}

void Stage::release(Point point) {
    // Settled before let_go clears held_; the handler runs afterwards, when the pointer is already
    // free.
    Picture* const tapped = hit(point) == held_ ? held_ : nullptr;
    let_go();
    if (tapped && tapped->on_tap) {
        tapped->on_tap();
    }
}

void Stage::start_drag(int max_x, std::function<void()> on_move) {
    assert(held_);
    drag_ = Drag{pressed_at_.x - held_->place.x, max_x, std::move(on_move)};
}

Picture* Stage::hit(Point point) const {
    if (!stage_box.contains(point)) {
        return nullptr;
    }
    for (std::size_t i = pictures_.size(); i-- > 0;) {
        if (Picture* target = pictures_[i]->hit(point)) {
            return target;
        }
    }
    return nullptr;
}

void Stage::let_go() {
    drag_.reset();
    if (held_) {
        std::exchange(held_, nullptr)->pressed = false;
    }
}

}  // namespace plenvik
