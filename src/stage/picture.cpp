/*
 * Turns a library entry and its children into a tree of live pictures, finds their parts by name,
 * and passes a tap down to the topmost part that takes it.
 */
#include "stage/picture.h"

#include <algorithm>
#include <stdexcept>

namespace plenvik {
namespace {

template <typename Named>
std::size_t index_of(const std::vector<Named>& items, std::string_view name, const LibraryPicture& owner) {
    const auto found = std::ranges::find(items, name, &Named::name);
    if (found == items.end()) {
        throw std::logic_error("the picture " + owner.name + " has nothing named " + std::string(name));
    }
    return found - items.begin();
}

}  // namespace

// Keeps a pointer to kind and views of its text field names, so the library entry must outlive the
// picture.
Picture::Picture(const LibraryPicture& kind) : playhead(kind.steps), kind_(&kind) {
    for (const LibraryChild& child : kind.children) {
        children_.emplace_back(library_picture(child.library_name)).place = child.place;
    }
    for (const std::string& name : kind.text_fields) {
        text_fields_.push_back({.name = name});
    }
}

Picture& Picture::child(std::string_view name) {
    // The constructor keeps the library's order, so an index into the kind's children fits
    // children_ as well.
    return children_[index_of(kind_->children, name, *kind_)];
}

const Picture& Picture::child(std::string_view name) const {
    return children_[index_of(kind_->children, name, *kind_)];
}

TextField& Picture::text_field(std::string_view name) {
    return text_fields_[index_of(text_fields_, name, *kind_)];
}

const TextField& Picture::text_field(std::string_view name) const {
    return text_fields_[index_of(text_fields_, name, *kind_)];
}

Picture* Picture::hit(Point point) {
    // A deaf step silences the children too.
    if (kind_->deaf_steps.contains(playhead.step())) {
        return nullptr;
    }
    // Children measure from this origin: at place (100, 50), the point (130, 70) becomes (30, 20).
    const Point inside = point - place;
    for (std::size_t i = children_.size(); i-- > 0;) {
        if (Picture* target = children_[i].hit(inside)) {
            return target;
        }
    }
    return kind_->tap_box && kind_->tap_box->contains(inside) ? this : nullptr;
}

PicturePtr generateMCByString(std::string_view library_name) {
    return std::make_shared<Picture>(library_picture(library_name));
}

}  // namespace plenvik
