#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace plenvik::graphics {

/// How wide a part of a text is set.
using Measure = std::function<int(std::string_view)>;

/// The lines of a text, each no wider than `width`: broken at spaces where that can be, else after a slash,
/// which parts the names in a folder, or a hyphen, else between any two characters as a reader sees them. A
/// character that is wider still has a line to itself. The spaces at a break, and those before the first
/// line, belong to no line.
std::vector<std::string_view> break_lines(std::string_view text, int width, const Measure& measure);

/// The text from its first character that is not a space.
std::string_view without_leading_spaces(std::string_view text);

}  // namespace plenvik::graphics
