/*
 * Loads the index of the baked drawings into a map by name, and decodes a drawing only on request.
 */
#include "desktop/graphics/sprites.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include <SDL_image.h>

#include "desktop/graphics/handles.h"

namespace plenvik::graphics {

Bitmap Sprite::decode() const {
    // SDL_TRUE hands the stream over to SDL_image, which closes it even if decoding fails.
    const SurfaceHandle surface(IMG_Load_RW(png.open(), SDL_TRUE));
    if (!surface) {
        png.reject();
    }
    return Bitmap(*surface);
}

Sprites::Sprites(const std::filesystem::path& directory) {
    const AssetFile index(directory / "index.txt");
    std::istringstream lines(index.bytes());
    // Keeps the point as the decimal sign, whatever the global locale is.
    lines.imbue(std::locale::classic());
    std::string name;
    Area box;
    // At the last line the name is read but no number follows, so the loop stops with "end" still
    // in `name`.
    while (lines >> name >> box.x >> box.y >> box.width >> box.height) {
        sprites_.emplace(name, Sprite{box, AssetFile::png(directory / (name + ".png"))});
    }
    // The last line tells a whole index from one that was cut off.
    if (name != "end") {
        index.reject();
    }
}

const Sprite& Sprites::at(std::string_view name) const {
    const auto found = sprites_.find(name);
    if (found == sprites_.end()) {
        throw std::logic_error("there is no sprite named " + std::string(name));
    }
    return found->second;
}

}  // namespace plenvik::graphics
