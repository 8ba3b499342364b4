#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "desktop/graphics/asset_file.h"
#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/scene.h"

namespace plenvik::graphics {

/// A baked drawing. It stays compressed until it is needed: decoding all of them would slow the start.
struct Sprite {
    Area box;  ///< From the pen's origin.
    AssetFile png;

    Bitmap decode() const;
};

/// The sprites that the build baked from art/pictures.
class Sprites {
public:
    using ByName = std::map<std::string, Sprite, std::less<>>;

    /// Reads every sprite of the directory's index and verifies its checksums. Throws std::runtime_error,
    /// naming the file, if one is missing or broken.
    explicit Sprites(const std::filesystem::path& directory);

    const ByName& all() const { return sprites_; }

    /// Throws std::logic_error, naming the sprite, if there is none of that name.
    const Sprite& at(std::string_view name) const;

private:
    ByName sprites_;
};

}  // namespace plenvik::graphics
