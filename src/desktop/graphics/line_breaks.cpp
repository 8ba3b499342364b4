#include "desktop/graphics/line_breaks.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include <utf8proc.h>

namespace plenvik::graphics {
namespace {

/// The places at which a line may end, in order.
using Ends = std::vector<std::size_t>;

Ends before_spaces(std::string_view text) {
    Ends ends;
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] == ' ' && text[at - 1] != ' ') {
            ends.push_back(at);
        }
    }
    return ends;
}

/// After the slashes that part the names in a folder, and after the hyphens within a name.
Ends after_slashes_and_hyphens(std::string_view text) {
    Ends ends;
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == '/' || text[at] == '-') {
            ends.push_back(at + 1);
        }
    }
    return ends;
}

/// Between characters as a reader sees them, so that neither a UTF-8 sequence nor an accent or an emoji's
/// modifier is parted from what it belongs to. A byte that is not UTF-8 counts as a character.
Ends between_characters(std::string_view text) {
    Ends ends;
    utf8proc_int32_t before = -1;
    utf8proc_int32_t state = 0;
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t code = -1;
        const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                             static_cast<utf8proc_ssize_t>(text.size() - at), &code);
        if (at > 0 && (code < 0 || before < 0 || utf8proc_grapheme_break_stateful(before, code, &state))) {
            ends.push_back(at);
        }
        before = code;
        at += length > 0 ? static_cast<std::size_t>(length) : 1;
    }
    return ends;
}

/// The length of the first line.
std::size_t first_line(std::string_view text, int width, const Measure& measure) {
    if (measure(text) <= width) {
        return text.size();
    }
    const Ends characters = between_characters(text);
    for (const Ends& ends : {before_spaces(text), after_slashes_and_hyphens(text), characters}) {
        // A longer part of a text is never narrower, so the longest part that fits is found by halving.
        const auto too_wide = std::ranges::partition_point(
            ends, [&](std::size_t end) { return measure(text.substr(0, end)) <= width; });
        if (too_wide != ends.begin()) {
            return *std::prev(too_wide);
        }
    }
    return characters.empty() ? text.size() : characters.front();
}

}  // namespace

std::vector<std::string_view> break_lines(std::string_view text, int width, const Measure& measure) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t length = first_line(text, width, measure);
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    }
    return lines;
}

}  // namespace plenvik::graphics
