#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/geometry.h"
#include "assets/library.h"
#include "stage/playhead.h"

namespace plenvik {

struct TextField {
    std::string_view name;
    std::string text;                         ///< UTF-8.
    std::optional<std::uint32_t> background;  ///< 0xRRGGBB.
};

/// One instance of a library picture, with its children and text fields.
class Picture {
public:
    explicit Picture(const LibraryPicture& kind);

    const LibraryPicture& kind() const { return *kind_; }

    std::span<const Picture> children() const { return children_; }
    std::span<const TextField> text_fields() const { return text_fields_; }

    /// These throw std::logic_error, naming what was asked for, if the picture has no such thing.
    Picture& child(std::string_view name);
    const Picture& child(std::string_view name) const;
    TextField& text_field(std::string_view name);
    const TextField& text_field(std::string_view name) const;

    /// This picture or the topmost descendant that takes a tap at `point`, measured like `place`; or null.
    Picture* hit(Point point);

    Point place;  ///< On the stage; for a child, from its parent's origin.
    Playhead playhead;
    bool lit = false;      ///< The lamp inside a control button.
    bool pressed = false;  ///< The pointer is down on it. Kept by the stage.

    std::function<void()> on_press;
    std::function<void()> on_tap;  ///< Pressed and released on this picture.

private:
    const LibraryPicture* kind_;
    std::vector<Picture> children_;
    std::vector<TextField> text_fields_;
};

using PicturePtr = std::shared_ptr<Picture>;

/// A new picture that is not yet on the stage. Throws std::logic_error if the library lacks the name.
PicturePtr generateMCByString(std::string_view library_name);

}  // namespace plenvik
