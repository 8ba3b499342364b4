#include "desktop/graphics/line_breaks.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "desktop/graphics/characters.h"

namespace plenvik::graphics {
namespace {

/// The places at which a line may end, in order.
using Ends = std::vector<std::size_t>;

/// Between characters as a reader sees them, so that neither a UTF-8 sequence nor an accent or an emoji's
/// modifier is parted from what it belongs to.
Ends between_characters(std::string_view text) {
    Ends ends = cluster_ends(text);
    ends.pop_back();
    return ends;
}

/// Before a space that follows something else.
Ends before_spaces(std::string_view text, const Ends& characters) {
    Ends ends;
    std::ranges::copy_if(characters, std::back_inserter(ends), [text](std::size_t at) {
        return text.substr(at).starts_with(' ') && text[at - 1] != ' ';
    });
    return ends;
}

/// After the slashes that part the names in a folder, and after the hyphens within a name, with whatever
/// mark is set on them.
Ends after_slashes_and_hyphens(std::string_view text, const Ends& characters) {
    Ends ends;
    std::size_t begin = 0;
    for (const std::size_t end : characters) {
        if (text[begin] == '/' || text[begin] == '-') {
            ends.push_back(end);
        }
        begin = end;
    }
    return ends;
}

/// The length of the first line.
std::size_t first_line(std::string_view text, int width, const Measure& measure) {
    if (measure(text) <= width) {
        return text.size();
    }
    const Ends characters = between_characters(text);
    for (const Ends& ends :
         {before_spaces(text, characters), after_slashes_and_hyphens(text, characters), characters}) {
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

std::string_view without_leading_spaces(std::string_view text) {
    const std::vector<std::size_t> characters = cluster_ends(text);
    std::size_t begin = 0;
    for (const std::size_t end : characters) {
        if (text.substr(begin, end - begin) != " ") {
            break;
        }
        begin = end;
    }
    return text.substr(begin);
}

std::vector<std::string_view> break_lines(std::string_view text, int width, const Measure& measure) {
    std::vector<std::string_view> lines;
    for (text = without_leading_spaces(text); !text.empty(); text = without_leading_spaces(text)) {
        const std::size_t length = first_line(text, width, measure);
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

}  // namespace plenvik::graphics
