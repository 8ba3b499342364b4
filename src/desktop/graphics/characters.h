#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace plenvik::graphics {

/// A code point of a text, and the bytes that it takes. A byte that is not UTF-8 stands for U+FFFD.
struct CodePoint {
    char32_t code = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool valid = true;
};

std::vector<CodePoint> code_points(std::string_view text);

/// Where each of the characters as a reader sees them ends, in order: a letter with its accents, an emoji
/// with its modifiers and the emoji joined to it, a keycap with its digit. A byte that is not UTF-8 stands
/// alone.
std::vector<std::size_t> cluster_ends(std::string_view text);

/// A stretch of a text that one font draws.
struct FontRun {
    std::size_t font = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// Whether the font of that number has a glyph for each of the code points, which are the visible ones of a
/// character as a reader sees it, its base first.
using Provides = std::function<bool(std::size_t font, std::span<const char32_t> codes)>;

/// The text cut into runs of fonts, each character as a reader sees it whole in one of them, since a font
/// places an accent or a keycap only over a base of its own. Font 0 is the style's face; the `fonts - 1`
/// others stand in for it, in order, and are asked about a character only when the face lacks part of it.
/// A character goes to the first font that has all of it, the face, else the font of the run before, else a
/// stand-in; where none has all, to the first that has its base; what none has stays with the run before,
/// whose font shows a box for it. Signs that are never seen, such as a variation selector or a joiner, are
/// not looked for.
std::vector<FontRun> font_runs(std::string_view text, std::size_t fonts, const Provides& provides);

/// The level of each code point by the Unicode bidirectional algorithm, in a paragraph that runs the way of
/// its first letter that has one: an even level is set from left to right, an odd one from right to left.
std::vector<int> bidi_levels(std::span<const CodePoint> points);

/// The order, from left to right, in which to set the runs of a line that have these levels, as the readers
/// of each run read it: every stretch of runs at a level or above is turned round, from the highest level
/// down to the lowest odd one.
std::vector<std::size_t> visual_order(std::span<const int> levels);

}  // namespace plenvik::graphics
