/*
 * Takes UTF-8 text apart so that it can be set. The text is decoded into code points, these are
 * joined into characters as a reader sees them, and a walk over both side by side gives each
 * character a font. Positions are byte offsets into the original text, and a character ends where
 * a code point begins or the text ends, which keeps the walk in step. The bidirectional levels and
 * the visual order are worked out apart from the fonts.
 */
#include "desktop/graphics/characters.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>

#include <fribidi.h>
#include <utf8proc.h>

namespace plenvik::graphics {
namespace {

/// The code points of one character as a reader sees it, less those that are never seen.
std::vector<char32_t> visible(std::span<const CodePoint> cluster) {
    // Stays empty when the character consists of unseen signs alone; font_runs allows for that.
    std::vector<char32_t> codes;
    for (const CodePoint& point : cluster) {
        if (!utf8proc_get_property(static_cast<utf8proc_int32_t>(point.code))->ignorable) {
            codes.push_back(point.code);
        }
    }
    return codes;
}

/// The first of the fonts, in the order of preference, for which `fits` holds.
std::optional<std::size_t> first_font(std::size_t before, std::size_t fonts,
                                      const std::function<bool(std::size_t)>& fits) {
    if (fits(0)) {
        return 0;
    }
    if (before != 0 && fits(before)) {
        return before;
    }
    for (std::size_t font = 1; font < fonts; ++font) {
        if (font != before && fits(font)) {
            return font;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<CodePoint> code_points(std::string_view text) {
    std::vector<CodePoint> points;
    for (std::size_t at = 0; at < text.size();) {
        utf8proc_int32_t code = -1;
        const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                             static_cast<utf8proc_ssize_t>(text.size() - at), &code);
        // A byte that cannot be decoded is taken alone, so that the loop moves on: a, 0xFF, b
        // gives three points. The valid flag tells such a byte from a U+FFFD that the text really
        // contains.
        const std::size_t taken = length > 0 ? static_cast<std::size_t>(length) : 1;
        const bool valid = code >= 0;
        points.push_back({valid ? static_cast<char32_t>(code) : U'\uFFFD', at, at + taken, valid});
        at += taken;
    }
    return points;
}

std::vector<std::size_t> cluster_ends(std::string_view text) {
    const std::vector<CodePoint> points = code_points(text);
    std::vector<std::size_t> ends;
    // Holds what a pair of code points does not show by itself, such as whether half a flag is the
    // first or the second, so the pairs must be taken in order.
    utf8proc_int32_t state = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CodePoint& before = points[i - 1];
        const CodePoint& after = points[i];
        // A broken byte stands alone, and ends what the state holds of the text before it: a flag's first
        // half, say, or an emoji before a joiner.
        const bool broken = !before.valid || !after.valid;
        if (broken) {
            state = 0;
        }
        if (broken || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before.code),
                                                       static_cast<utf8proc_int32_t>(after.code), &state)) {
            // An e, an accent of two bytes and an x give the ends 3 and 4, the last of them from
            // below the loop.
            ends.push_back(after.begin);
        }
    }
    if (!text.empty()) {
        ends.push_back(text.size());
    }
    return ends;
}

std::vector<FontRun> font_runs(std::string_view text, std::size_t fonts, const Provides& provides) {
    const std::vector<CodePoint> points = code_points(text);
    std::vector<FontRun> runs;
    auto point = points.begin();
    for (const std::size_t end : cluster_ends(text)) {
        const auto cluster_end =
            std::find_if(point, points.end(), [end](const CodePoint& p) { return p.begin >= end; });
        const std::vector<char32_t> codes = visible({point, cluster_end});
        const std::size_t before = runs.empty() ? 0 : runs.back().font;
        const auto has_all = [&](std::size_t font) { return provides(font, codes); };
        const auto has_base = [&](std::size_t font) { return provides(font, std::span(codes).first(1)); };
        // A character with nothing visible keeps this font, and has_base, which needs at least one
        // code, is then not called.
        std::optional<std::size_t> font = before;
        if (!codes.empty()) {
            font = first_font(before, fonts, has_all);
        }
        if (!font) {
            font = first_font(before, fonts, has_base).value_or(before);
        }
        // If only font 2 has a certain emoji of four bytes, a letter on each side of it gives font
        // 0 for bytes 0 to 1, font 2 for 1 to 5 and font 0 again for 5 to 6.
        if (runs.empty() || runs.back().font != *font) {
            runs.push_back({*font, point->begin, point->begin});
        }
        runs.back().end = end;
        point = cluster_end;
    }
    return runs;
}

std::vector<int> bidi_levels(std::span<const CodePoint> points) {
    std::vector<FriBidiChar> codes;
    std::ranges::transform(points, std::back_inserter(codes),
                           [](const CodePoint& point) { return point.code; });
    const auto length = static_cast<FriBidiStrIndex>(codes.size());
    std::vector<FriBidiCharType> types(codes.size());
    fribidi_get_bidi_types(codes.data(), length, types.data());
    std::vector<FriBidiBracketType> brackets(codes.size());
    fribidi_get_bracket_types(codes.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    std::vector<FriBidiLevel> levels(codes.size());
    // On success the result is the highest level plus one, so 0 can only mean failure.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        // It fails only for want of memory; the text is then set from left to right.
        std::ranges::fill(levels, 0);
    }
    return {levels.begin(), levels.end()};
}

std::vector<std::size_t> visual_order(std::span<const int> levels) {
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    if (levels.empty()) {
        return order;
    }
    const int highest = std::ranges::max(levels);
    // Setting the lowest bit makes 1 of 0 and 3 of 2, so a line that is at level 0 or 2 throughout
    // is not turned at all.
    const int lowest_odd = std::ranges::min(levels) | 1;
    // For the levels 0 1 2 2 1, the pass at 2 gives the order 0 1 3 2 4, and the pass at 1 gives 0
    // 4 2 3 1. Runs 2 and 3 are turned twice and so stand from left to right again.
    for (int level = highest; level >= lowest_odd; --level) {
        for (auto begin = order.begin(); begin != order.end();) {
            const auto at_or_above = [&](std::size_t run) { return levels[run] >= level; };
            begin = std::find_if(begin, order.end(), at_or_above);
            const auto end = std::find_if_not(begin, order.end(), at_or_above);
            std::reverse(begin, end);
            begin = end;
        }
    }
    return order;
}

}  // namespace plenvik::graphics
