#pragma once

#include <filesystem>
#include <string>

#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/typesetter.h"

namespace plenvik {

/// Shows a message in a small window of its own until the player presses OK or closes that window, with a
/// place such as a folder below it, over as many lines as it needs. True once they have; false if a request
/// to end the game came first, which the game then gets as its own, or if there is no screen. SDL's message
/// box would need X fonts or a program that many systems lack.
bool show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place = {}) noexcept;

/// The notice as its window shows it: the message, the place below it in three lines at most, and the OK.
graphics::Bitmap paint_message(graphics::Typesetter& typesetter, const std::string& message,
                               const std::string& place);

}  // namespace plenvik
