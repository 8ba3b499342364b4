/*
 * Flattens the stage's tree of pictures into a scene. Each picture in view is drawn by the look
 * registered under its name, with a pen moved to its place; looks draw children through the
 * subject, which leads back to the same lookup, so places add up on the way down.
 */
#include "desktop/graphics/looks.h"

#include <algorithm>

namespace plenvik::graphics {
namespace {

Looks make_looks() {
    Looks looks;
    add_cabinet_looks(looks);
    add_feature_looks(looks);
    add_menu_looks(looks);
    return looks;
}

void draw(const Pen& parent_pen, const Subject& subject) {
    static const Looks looks = make_looks();
    const Pen pen = parent_pen.moved(subject.picture.place.x, subject.picture.place.y);
    if (const auto found = looks.find(subject.name()); found != looks.end()) {
        found->second(pen, subject);
    } else {
        pen.sprite(subject.name());
        subject.draw_children(pen);
    }
}

}  // namespace

double Subject::time() const {
    const Playhead& playhead = picture.playhead;
    // The last step is followed by 1: at step 10 of 10 with 1 next and a fraction of 0.25, the
    // time is 10.25.
    const int following = playhead.step() % playhead.length() + 1;
    return playhead.step() + (playhead.next() == following ? fraction : 0);
}

void Subject::draw_child(const Pen& pen, const Picture& child) const {
    draw(pen, {stage, child, fraction});
}

void Subject::draw_children(const Pen& pen) const {
    for (const Picture& child : picture.children()) {
        draw_child(pen, child);
    }
}

Pen pressable(const Pen& pen, const Picture& control) {
    const auto& box = control.kind().tap_box;
    if (!control.pressed || !box) {
        return pen;
    }
    constexpr double shrink_pixels = 8;
    // The longer side loses 8 whatever its size: a box of 160 by 40 is zoomed to 0.95.
    return pen.moved(0, 1.5).zoomed(1 - shrink_pixels / std::max(box->width, box->height),
                                    box->x + box->width / 2.0, box->y + box->height / 2.0);
}

Scene compose(const Stage& stage, double fraction, const Sprites& sprites) {
    Scene scene;
    scene.reserve(stage.pictures().size() / 2);
    const Pen pen(sprites, scene);
    for (const PicturePtr& picture : stage.pictures()) {
        // Children are drawn without this test.
        if (in_view(picture->place)) {
            draw(pen, {stage, *picture, fraction});
        }
    }
    return scene;
}

}  // namespace plenvik::graphics
