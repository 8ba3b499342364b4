#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "desktop/graphics/pen.h"
#include "desktop/graphics/scene.h"
#include "desktop/graphics/sprites.h"
#include "stage/stage.h"

namespace plenvik::graphics {

/// A picture at the moment that is being drawn.
struct Subject {
    const Stage& stage;
    const Picture& picture;
    double fraction;  ///< Of the way to the next takt.

    std::string_view name() const { return picture.kind().name; }
    std::string_view text(std::string_view field) const { return picture.text_field(field).text; }

    /// The picture's step, plus the fraction while it is on its way to the following one. A jump does not
    /// glide. A look must be the same all through a waiting loop, and at step 1 and one beyond the last.
    double time() const;

    /// These draw a child at its place, in its own look.
    void draw_child(const Pen& pen, const Picture& child) const;
    void draw_children(const Pen& pen) const;
};

/// Draws a picture and its children with a pen at the picture's origin. A picture that has no look of its
/// own shows the sprite of its name, and its children over that.
using Look = std::function<void(const Pen&, const Subject&)>;
using Looks = std::map<std::string, Look, std::less<>>;

void add_cabinet_looks(Looks& looks);
void add_feature_looks(Looks& looks);
void add_menu_looks(Looks& looks);

/// The pen for a control that sinks in about its middle while it is held down.
Pen pressable(const Pen& pen, const Picture& control);

/// What the stage looks like at `fraction` of the way to the next takt.
Scene compose(const Stage& stage, double fraction, const Sprites& sprites);

}  // namespace plenvik::graphics
