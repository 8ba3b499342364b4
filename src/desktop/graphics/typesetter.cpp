#include "desktop/graphics/typesetter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace plenvik::graphics {
namespace {

constexpr int resolution = 2;
constexpr int smallest_size = 11 * resolution;

/// More than any box can show; it bounds the work that a text from the network can cause.
constexpr std::size_t longest_text = 160;

std::string printable(const std::string& text) {
    std::string result = text.substr(0, longest_text);
    std::ranges::replace_if(
        result, [](unsigned char byte) { return byte < ' '; }, ' ');
    return result;
}

/// Null for a text without any width.
SurfaceHandle render(TTF_Font* font, const std::string& text, const TextStyle& style, int width) {
    const auto channel = [&style](int shift) { return static_cast<Uint8>(style.colour >> shift); };
    const SDL_Color colour{channel(16), channel(8), channel(0), SDL_ALPHA_OPAQUE};
    return SurfaceHandle(style.wraps ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, width)
                                     : TTF_RenderUTF8_Blended(font, text.c_str(), colour));
}

/// Narrows wrapped lines for as long as that adds no line, so that no word is left alone on the last.
SurfaceHandle balanced(TTF_Font* font, const std::string& text, const TextStyle& style, SurfaceHandle lines) {
    constexpr int notch = 12 * resolution;
    for (int width = lines->w - notch; width > notch; width -= notch) {
        SurfaceHandle narrower = render(font, text, style, width);
        if (!narrower || narrower->h > lines->h) {
            break;
        }
        lines = std::move(narrower);
    }
    return lines;
}

/// Leaves the font at the size that was chosen.
SurfaceHandle render_to_fit(TTF_Font* font, const Lettering& lettering, const SDL_Rect& box) {
    const std::string text = printable(lettering.text);
    for (int size = lettering.style->size * resolution;; size -= resolution) {
        TTF_SetFontSize(font, size);
        SurfaceHandle lines = render(font, text, *lettering.style, box.w);
        if (!lines || (lines->w <= box.w && lines->h <= box.h) || size <= smallest_size) {
            return lines && lettering.style->wraps ? balanced(font, text, *lettering.style, std::move(lines))
                                                   : std::move(lines);
        }
    }
}

/// A text that is still too wide keeps its beginning.
int left_edge(Align align, int spare_width) {
    if (align == Align::left || spare_width < 0) {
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

Typesetter::Face::Face(const std::filesystem::path& path)
    : file(AssetFile::font(path)), font(TTF_OpenFontRW(file.open(), SDL_TRUE, smallest_size)) {
    if (!font) {
        file.reject();
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
    TTF_SetFontWrappedAlign(font.get(), TTF_WRAPPED_ALIGN_CENTER);
}

Typesetter::Typesetter(const std::filesystem::path& font_directory)
    : display_(font_directory / "display.otf"), text_(font_directory / "text.ttf") {}

Bitmap Typesetter::set(const Lettering& lettering) {
    const TextStyle& style = *lettering.style;
    TTF_Font* font = (style.font == Font::display ? display_ : text_).font.get();
    Bitmap box(static_cast<int>(style.box.width * resolution),
               static_cast<int>(style.box.height * resolution));
    if (const SurfaceHandle lines = render_to_fit(font, lettering, box.bounds())) {
        box.copy(Bitmap(*lines), {left_edge(style.align, box.width() - lines->w),
                                  top_edge(font, box.height() - lines->h), lines->w, lines->h});
    }
    return box;
}

}  // namespace plenvik::graphics
