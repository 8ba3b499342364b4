#include "desktop/graphics/typesetter.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <hb.h>

#include "desktop/graphics/characters.h"
#include "desktop/graphics/line_breaks.h"

namespace plenvik::graphics {
namespace {

constexpr int resolution = 2;
constexpr int smallest_size = 11 * resolution;

/// More characters than the style's box can show at the smallest size, however narrow: it bounds the work
/// that a text from the network can cause, and cuts off nothing that could be seen. No letter is narrower
/// than a fifth of its size, and no line lower than its size.
std::size_t longest_text(const TextStyle& style) {
    const auto in_box = [](double length, int unit) {
        return std::max(std::size_t{1}, static_cast<std::size_t>(length * resolution / unit));
    };
    return in_box(style.box.width, smallest_size / 5) *
           (style.wraps ? in_box(style.box.height, smallest_size) : 1);
}

/// At most `longest` characters, cut between two of them. A byte that is not UTF-8 is written as the sign for
/// one, as `code_points` reads it, so that SDL_ttf, HarfBuzz and the runs count the same characters: SDL_ttf
/// would otherwise wrap an overlong or a surrogate's bytes as one and draw them as three, beyond its lines.
std::string printable(const std::string& text, std::size_t longest) {
    const std::vector<CodePoint> points = code_points(text);
    std::string result;
    for (const CodePoint& point : std::span(points).first(std::min(longest, points.size()))) {
        if (!point.valid) {
            result += "\uFFFD";
        } else if (point.code < ' ') {
            result += ' ';
        } else {
            result.append(text, point.begin, point.end - point.begin);
        }
    }
    return result;
}

/// The script that a code point belongs to, by Unicode: Common for one that many share.
hb_script_t script_of(char32_t code) {
    return hb_unicode_script(hb_unicode_funcs_get_default(), code);
}

/// A stretch of a text that one font draws in one direction: from right to left where its level is odd.
struct Run {
    TTF_Font* font = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    int level = 0;
};

/// What of a run lies on one line.
struct Piece {
    TTF_Font* font = nullptr;
    std::string text;
    int level = 0;
};

/// The four-letter code of the script of a text's first letter that belongs to one, or that of no script.
std::string script_name(std::string_view text) {
    hb_script_t script = HB_SCRIPT_UNKNOWN;
    for (const CodePoint& point : code_points(text)) {
        script = script_of(point.code);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
            break;
        }
        script = HB_SCRIPT_UNKNOWN;
    }
    std::string name(4, ' ');
    hb_tag_to_string(hb_script_to_iso15924_tag(script), name.data());
    return name;
}

/// The font shapes what it is given next in the piece's direction and as the script of its letters.
TTF_Font* prepared(const Piece& piece) {
    TTF_SetFontDirection(piece.font, piece.level % 2 == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(piece.font, script_name(piece.text).c_str());
    return piece.font;
}

/// A text, cut into runs of the style's face and of the fonts that stand in for it.
class Setting {
public:
    /// A wrapped text begins with its first line, not with spaces that would fill one.
    Setting(const std::string& text, TTF_Font* face, FallbackFonts& fallbacks, const TextStyle& style)
        : text_(printable(text, longest_text(style))), face_(face), style_(style) {
        if (style.wraps) {
            text_.erase(0, text_.size() - without_leading_spaces(text_).size());
        }
        runs_ = runs(fallbacks);
    }

    TTF_Font* face() const { return face_; }

    /// Whether the text is read from right to left, as its outermost runs are, which have the lowest level.
    bool begins_at_right() const {
        return !runs_.empty() && std::ranges::min(runs_, {}, &Run::level).level % 2 == 1;
    }

    void set_size(int size) const {
        for (TTF_Font* font : fonts()) {
            TTF_SetFontSize(font, size);
        }
    }

    /// Null for a text without any width.
    SurfaceHandle render(int width) const {
        const bool face_alone = face_only();
        if (face_alone) {
            prepared({face_, text_, 0});
        }
        if (!style_.wraps) {
            return face_alone ? SurfaceHandle(TTF_RenderUTF8_Blended(face_, text_.c_str(), colour()))
                              : compose({text_}, width);
        }
        // The face wraps at spaces by itself, but would break a word that is too wide anywhere.
        if (face_alone && every_word_fits(width)) {
            // The measure of each word has shaped the face for that word alone.
            prepared({face_, text_, 0});
            return SurfaceHandle(TTF_RenderUTF8_Blended_Wrapped(face_, text_.c_str(), colour(), width));
        }
        return compose(break_lines(text_, width, [this](std::string_view part) { return width_of(part); }),
                       width);
    }

private:
    /// Asks the fallback fonts only about what the face lacks, so that they are read only for such a text.
    /// The runs are cut where the direction changes.
    std::vector<Run> runs(FallbackFonts& fallbacks) const {
        const auto font = [&](std::size_t number) {
            return number == 0 ? face_ : fallbacks.font(number - 1);
        };
        const Provides provides = [&](std::size_t number, std::span<const char32_t> codes) {
            if (number != 0 && !fallbacks.may_hold(number - 1, codes.front())) {
                return false;
            }
            TTF_Font* const candidate = font(number);
            return candidate != nullptr && std::ranges::all_of(codes, [candidate](char32_t code) {
                       return TTF_GlyphIsProvided32(candidate, code) != 0;
                   });
        };
        const std::vector<FontRun> font_runs = graphics::font_runs(text_, 1 + fallbacks.size(), provides);
        const std::vector<CodePoint> points = code_points(text_);
        const std::vector<int> levels = bidi_levels(points);
        std::vector<Run> runs;
        auto font_run = font_runs.begin();
        for (std::size_t i = 0; i < points.size(); ++i) {
            while (points[i].begin >= font_run->end) {
                ++font_run;
            }
            TTF_Font* const each = font(font_run->font);
            if (runs.empty() || runs.back().font != each || runs.back().level != levels[i]) {
                runs.push_back({each, points[i].begin, points[i].begin, levels[i]});
            }
            runs.back().end = points[i].end;
        }
        return runs;
    }

    bool every_word_fits(int width) const {
        const std::string_view text = text_;
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t end = std::min(text.find(' ', begin), text.size());
            if (width_of(text.substr(begin, end - begin)) > width) {
                return false;
            }
            begin = end + 1;
        }
        return true;
    }

    /// Whether the face sets all of the text from left to right.
    bool face_only() const {
        return std::ranges::all_of(runs_,
                                   [this](const Run& run) { return run.font == face_ && run.level == 0; });
    }

    std::vector<TTF_Font*> fonts() const {
        std::vector<TTF_Font*> fonts{face_};
        for (const Run& run : runs_) {
            if (std::ranges::find(fonts, run.font) == fonts.end()) {
                fonts.push_back(run.font);
            }
        }
        return fonts;
    }

    SDL_Color colour() const {
        const auto channel = [this](int shift) { return static_cast<Uint8>(style_.colour >> shift); };
        return {channel(16), channel(8), channel(0), SDL_ALPHA_OPAQUE};
    }

    /// The runs within a part of the text, which is a view of it, in the order in which they are set.
    std::vector<Piece> pieces_of(std::string_view part) const {
        const auto begin = static_cast<std::size_t>(part.data() - text_.data());
        const std::size_t end = begin + part.size();
        std::vector<Piece> pieces;
        std::vector<int> levels;
        for (const Run& run : runs_) {
            if (run.end > begin && run.begin < end) {
                const std::size_t from = std::max(run.begin, begin);
                pieces.push_back({run.font, text_.substr(from, std::min(run.end, end) - from), run.level});
                levels.push_back(run.level);
            }
        }
        std::vector<Piece> ordered;
        for (const std::size_t piece : visual_order(levels)) {
            ordered.push_back(std::move(pieces[piece]));
        }
        return ordered;
    }

    int width_of(std::string_view part) const {
        int width = 0;
        for (const Piece& piece : pieces_of(part)) {
            int piece_width = 0;
            TTF_SizeUTF8(prepared(piece), piece.text.c_str(), &piece_width, nullptr);
            width += piece_width;
        }
        return width;
    }

    /// Lays the runs of each line side by side on one baseline, and centres the lines under each other as
    /// the face does its wrapped lines.
    SurfaceHandle compose(const std::vector<std::string_view>& lines, int width) const {
        const std::vector<TTF_Font*> used = fonts();
        const auto highest = [&used](auto metric) { return std::ranges::max(used, {}, metric); };
        const int ascent = TTF_FontAscent(highest(TTF_FontAscent));
        const auto below = [](TTF_Font* font) { return TTF_FontHeight(font) - TTF_FontAscent(font); };
        const int height = ascent + below(highest(below));
        const int pitch = std::max(height, TTF_FontLineSkip(highest(TTF_FontLineSkip)));
        std::vector<int> widths;
        std::ranges::transform(lines, std::back_inserter(widths),
                               [this](std::string_view line) { return width_of(line); });
        const int block_width = lines.size() > 1 ? width : std::accumulate(widths.begin(), widths.end(), 0);
        if (block_width <= 0) {
            return nullptr;
        }
        const int block_height = lines.size() > 1 ? static_cast<int>(lines.size()) * pitch : height;
        SurfaceHandle block(
            SDL_CreateRGBSurfaceWithFormat(0, block_width, block_height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!block) {
            throw_sdl_error("Ein Text lässt sich nicht setzen");
        }
        // Every pixel of a text has its colour, and only the alpha differs, so that pieces that overlap blend
        // exactly.
        const SDL_Color colour = this->colour();
        SDL_FillRect(block.get(), nullptr, SDL_MapRGBA(block->format, colour.r, colour.g, colour.b, 0));
        for (std::size_t line = 0; line < lines.size(); ++line) {
            int x = (block_width - widths[line]) / 2;
            const int baseline = static_cast<int>(line) * pitch + ascent;
            for (const Piece& piece : pieces_of(lines[line])) {
                const SurfaceHandle drawn(
                    TTF_RenderUTF8_Blended(prepared(piece), piece.text.c_str(), colour));
                if (drawn) {
                    SDL_Rect at{x, baseline - TTF_FontAscent(piece.font), drawn->w, drawn->h};
                    SDL_BlitSurface(drawn.get(), nullptr, block.get(), &at);
                    x += drawn->w;
                }
            }
        }
        return block;
    }

    std::string text_;
    TTF_Font* face_;
    const TextStyle& style_;
    std::vector<Run> runs_;
};

/// Narrows wrapped lines for as long as that adds no line, so that no word is left alone on the last.
SurfaceHandle balanced(const Setting& setting, SurfaceHandle lines) {
    constexpr int notch = 12 * resolution;
    for (int width = lines->w - notch; width > notch; width -= notch) {
        SurfaceHandle narrower = setting.render(width);
        if (!narrower || narrower->h > lines->h) {
            break;
        }
        lines = std::move(narrower);
    }
    return lines;
}

/// Leaves the fonts at the size that was chosen.
SurfaceHandle render_to_fit(const Setting& setting, const TextStyle& style, const SDL_Rect& box) {
    for (int size = style.size * resolution;; size -= resolution) {
        setting.set_size(size);
        SurfaceHandle lines = setting.render(box.w);
        if (!lines || (lines->w <= box.w && lines->h <= box.h) || size <= smallest_size) {
            return lines && style.wraps ? balanced(setting, std::move(lines)) : std::move(lines);
        }
    }
}

/// A text that is still too wide keeps its beginning, which for one read from right to left is at its right.
int left_edge(Align align, int spare_width, bool begins_at_right) {
    if (spare_width < 0) {
        return begins_at_right ? spare_width : 0;
    }
    if (align == Align::left) {
        return 0;
    }
    return align == Align::centre ? spare_width / 2 : spare_width;
}

/// Centres the capitals, not the lines: fonts differ in the room that they leave above and below.
int top_edge(TTF_Font* font, int spare_height) {
    int capital_height = 0;
    TTF_GlyphMetrics32(font, 'H', nullptr, nullptr, nullptr, &capital_height, nullptr);
    const int room_above = TTF_FontAscent(font) - capital_height;
    const int room_below = TTF_FontHeight(font) - TTF_FontAscent(font);
    return (spare_height + room_below - room_above) / 2;
}

}  // namespace

Typesetter::Library::Library() {
    if (TTF_Init() != 0) {
        throw_sdl_error("Die Schriftausgabe lässt sich nicht starten");
    }
}

Face::Face(const std::filesystem::path& path)
    : file(AssetFile::font(path)), font(TTF_OpenFontRW(file.open(), SDL_TRUE, smallest_size)) {
    if (!font) {
        file.reject();
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
    TTF_SetFontWrappedAlign(font.get(), TTF_WRAPPED_ALIGN_CENTER);
}

FallbackFonts::FallbackFonts(std::vector<Fallback> fallbacks)
    : fallbacks_(std::move(fallbacks)), fonts_(fallbacks_.size()) {
    for (const Fallback& fallback : fallbacks_) {
        AssetFile::check_font_tables(fallback.path);
        scripts_.push_back(fallback.script.empty() ? HB_SCRIPT_INVALID
                                                   : hb_script_from_string(fallback.script.c_str(), -1));
    }
}

bool FallbackFonts::may_hold(std::size_t number, char32_t base) const {
    return scripts_.at(number) == HB_SCRIPT_INVALID || scripts_.at(number) == script_of(base);
}

TTF_Font* FallbackFonts::font(std::size_t number) {
    std::optional<TTF_Font*>& font = fonts_.at(number);
    if (!font) {
        try {
            font = faces_.emplace_back(fallbacks_.at(number).path).font.get();
        } catch (const std::runtime_error& error) {
            std::cerr << "Plenvik: " << error.what()
                      << " Zeichen, die nur diese Schrift hat, fehlen darum im Bild.\n";
            font = nullptr;
        }
    }
    return *font;
}

Typesetter::Typesetter(const std::filesystem::path& font_directory)
    : display_(font_directory / "display.otf"),
      text_(font_directory / "text.ttf"),
      fallbacks_({{font_directory / "hebrew.ttf", "Hebr"},
                  {font_directory / "arabic.ttf", "Arab"},
                  {font_directory / "devanagari.ttf", "Deva"},
                  {font_directory / "thai.ttf", "Thai"},
                  {font_directory / "cjk.ttf", ""},
                  {font_directory / "symbols.ttf", ""}}) {}

Bitmap Typesetter::set(const Lettering& lettering) {
    const TextStyle& style = *lettering.style;
    const Setting setting(lettering.text, (style.font == Font::display ? display_ : text_).font.get(),
                          fallbacks_, style);
    Bitmap box(static_cast<int>(style.box.width * resolution),
               static_cast<int>(style.box.height * resolution));
    if (const SurfaceHandle lines = render_to_fit(setting, style, box.bounds())) {
        box.copy(Bitmap(*lines), {left_edge(style.align, box.width() - lines->w, setting.begins_at_right()),
                                  top_edge(setting.face(), box.height() - lines->h), lines->w, lines->h});
    }
    return box;
}

}  // namespace plenvik::graphics
