#pragma once

#include <filesystem>
#include <string>

namespace plenvik {

/// Shows a message in a small window of its own until a click or a key, or for some seconds, with a place
/// such as a folder on a line of its own below it. Without a screen it does nothing. SDL's message box would
/// need X fonts or a program that many systems lack.
void show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place = {}) noexcept;

}  // namespace plenvik
