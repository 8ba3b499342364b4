#include "desktop/window/message_box.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "desktop/graphics/characters.h"
#include "desktop/graphics/typesetter.h"
#include "desktop/window/display.h"

namespace plenvik {
namespace {

using namespace graphics;

constexpr SDL_Rect box{0, 0, 520, 250};
constexpr SDL_Rect button{200, 198, 120, 38};

constexpr TextStyle message_style{.box = {20, 14, 480, 88}, .size = 22, .wraps = true};
// Room for three lines: a folder is shown whole, however long, so that the player can find what lies there.
constexpr TextStyle place_style{.box = {20, 104, 480, 82}, .size = 18, .colour = 0xFFC233, .wraps = true};
constexpr TextStyle button_style{
    .box = {button.x, button.y, button.w, button.h}, .font = Font::display, .size = 22, .colour = 0x3A2100};

/// Characters of a folder that its lines show whole, at the smallest size that the place is set in. A longer
/// one is shown by its start and its end, which tell it from others, and the middle gives way.
constexpr std::size_t longest_place = 150;
constexpr std::string_view elided = "…";

bool starts_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

/// Where the `count`th character from the front (or, if negative, from the back) begins.
std::size_t character_boundary(std::string_view text, std::ptrdiff_t count) {
    if (count >= 0) {
        std::size_t at = 0;
        for (std::ptrdiff_t seen = 0; at < text.size() && (seen < count || !starts_character(text[at]));
             ++at) {
            seen += starts_character(text[at]) ? 1 : 0;
        }
        return at;
    }
    std::size_t at = text.size();
    for (std::ptrdiff_t seen = 0; at > 0 && seen < -count;) {
        --at;
        seen += starts_character(text[at]) ? 1 : 0;
    }
    return at;
}

std::size_t characters_in(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, starts_character));
}

/// An invisible letter that runs from left to right.
constexpr std::string_view left_to_right_mark = "\u200E";

/// The signs of direction, which a name may hold and never shows: the marks, and those that open or close a
/// stretch of another direction.
bool is_direction_sign(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

/// The folders stand from left to right in the order of the path, whatever their letters: the place begins,
/// and each slash stands, between two marks of that direction, so that no right-to-left name or number
/// moves past a slash. The signs of direction in the place are left out, since one could turn round or move
/// what follows it beyond its folder, or turn the whole place round.
std::string folders_in_order(const std::string& place) {
    std::string shown(left_to_right_mark);
    for (const CodePoint& point : code_points(place)) {
        if (point.code == '/') {
            shown.append(left_to_right_mark).append("/").append(left_to_right_mark);
        } else if (!is_direction_sign(point.code)) {
            shown.append(place, point.begin, point.end - point.begin);
        }
    }
    return shown;
}

bool on_button(const SDL_MouseButtonEvent& click, Uint32 own_window) {
    const SDL_Point point{click.x, click.y};
    return click.windowID == own_window && click.button == SDL_BUTTON_LEFT &&
           SDL_PointInRect(&point, &button) == SDL_TRUE;
}

bool show_until_answered(SDL_Window& window, const Bitmap& picture) {
    const RendererHandle renderer = Display::make_renderer(window);
    const TextureHandle texture(
        SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h));
    SDL_UpdateTexture(texture.get(), nullptr, picture.pixel(0, 0), picture.pitch());
    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer.get());
    OkButton ok(SDL_GetWindowID(&window), SDL_GetTicks());
    SDL_Event event{};
    Answer answer = Answer::none;
    while (answer == Answer::none) {
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        if (SDL_WaitEventTimeout(&event, 250) != 0) {
            answer = ok.answer_to(event);
        }
    }
    if (answer == Answer::end) {
        SDL_Event quit{.type = SDL_QUIT};
        SDL_PushEvent(&quit);
    }
    return answer == Answer::ok;
}

}  // namespace

OkButton::OkButton(Uint32 own_window, Uint32 shown_at) : own_window_(own_window), shown_at_(shown_at) {}

Answer OkButton::answer_to(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Answer::end;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) {
                return Answer::none;
            }
            return event.window.windowID == own_window_ ? Answer::ok : Answer::end;
        case SDL_MOUSEBUTTONDOWN:
            pressed_ = on_button(event.button, own_window_) && read(event.button.timestamp);
            return Answer::none;
        case SDL_MOUSEBUTTONUP:
            return std::exchange(pressed_, false) && on_button(event.button, own_window_) ? Answer::ok
                                                                                          : Answer::none;
        case SDL_KEYDOWN:
            return event.key.windowID == own_window_ && event.key.repeat == 0 && read(event.key.timestamp) &&
                           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                       ? Answer::ok
                       : Answer::none;
        default:
            return Answer::none;
    }
}

bool OkButton::read(Uint32 timestamp) const {
    return timestamp >= shown_at_ + moment_to_read;
}

std::string shortened_place(const std::string& place) {
    if (characters_in(place) <= longest_place) {
        return folders_in_order(place);
    }
    const auto half = static_cast<std::ptrdiff_t>((longest_place - 1) / 2);
    return folders_in_order(place.substr(0, character_boundary(place, half)) + std::string(elided) +
                            place.substr(character_boundary(place, -half)));
}

Bitmap paint_message(Typesetter& typesetter, const std::string& message, const std::string& place) {
    Bitmap picture(box.w, box.h);
    picture.fill(box, 0x101A4A, 1);
    picture.fill(button, 0xFFC233, 1);
    for (const Lettering& lettering :
         {Lettering{&message_style, message}, Lettering{&place_style, shortened_place(place)},
          Lettering{&button_style, "OK"}}) {
        picture.blend_stretched(typesetter.set(lettering), lettering.style->box, 1);
    }
    return picture;
}

bool show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place) noexcept {
    try {
        const Display display;
        Typesetter typesetter(asset_dir / "fonts");
        const WindowHandle window(SDL_CreateWindow("Plenvik: Hinweis", SDL_WINDOWPOS_CENTERED,
                                                   SDL_WINDOWPOS_CENTERED, box.w, box.h, 0));
        return window && show_until_answered(*window, paint_message(typesetter, message, place));
    } catch (const std::exception&) {
        return false;  // The message has been on standard error, too.
    }
}

}  // namespace plenvik
