#include "desktop/window/message_box.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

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

/// How often the notice looks for what the player did. It polls, since SDL wakes a wait with a message to
/// its newest window, this one, over a second connection to the X server; a server that takes that message
/// after the window has gone answers with an error, and Xlib ends the game over it.
constexpr Uint32 poll_period = 10;
/// How often the notice is drawn anew, for a screen that has lost it.
constexpr Uint64 frame_period = 250;

void present(SDL_Renderer& renderer, SDL_Texture& texture) {
    SDL_RenderCopy(&renderer, &texture, nullptr, nullptr);
    SDL_RenderPresent(&renderer);
}

}  // namespace

OkButton::OkButton(Uint32 own_window, Uint64 shown_at) : own_window_(own_window), shown_at_(shown_at) {}

Answer OkButton::answer_to(const SDL_Event& event, Uint64 now) {
    switch (event.type) {
        case SDL_QUIT:
            return Answer::end;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) {
                return Answer::none;
            }
            return event.window.windowID == own_window_ ? Answer::ok : Answer::end;
        case SDL_MOUSEBUTTONDOWN:
            pressed_ = on_button(event.button, own_window_) && read(event.button.timestamp, now);
            return Answer::none;
        case SDL_MOUSEBUTTONUP:
            return std::exchange(pressed_, false) && on_button(event.button, own_window_) ? Answer::ok
                                                                                          : Answer::none;
        case SDL_KEYDOWN:
            return event.key.windowID == own_window_ && event.key.repeat == 0 &&
                           read(event.key.timestamp, now) &&
                           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                       ? Answer::ok
                       : Answer::none;
        default:
            return Answer::none;
    }
}

/// An event carries the lower 32 bits of the ticks, which run round after 49.7 days; its age tells where
/// it falls among them.
bool OkButton::read(Uint32 timestamp, Uint64 now) const {
    const Uint64 stamped_at = now - static_cast<Uint32>(static_cast<Uint32>(now) - timestamp);
    return stamped_at >= shown_at_ + moment_to_read;
}

std::string shortened_place(const std::string& place) {
    // Cut where characters end, or a letter would lose its accent, or an emoji its half.
    const std::vector<std::size_t> ends = cluster_ends(place);
    if (ends.size() <= longest_place) {
        return folders_in_order(place);
    }
    const std::size_t half = (longest_place - 1) / 2;
    return folders_in_order(place.substr(0, ends[half - 1]) + std::string(elided) +
                            place.substr(ends[ends.size() - half - 1]));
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

NoticeWindow::NoticeWindow(const std::filesystem::path& asset_dir)
    : typesetter_(asset_dir / "fonts"),
      window_(SDL_CreateWindow("Plenvik: Hinweis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, box.w,
                               box.h, 0)) {
    if (!window_) {
        throw_sdl_error("Das Fenster für einen Hinweis lässt sich nicht öffnen");
    }
    renderer_ = Display::make_renderer(*window_);
}

bool NoticeWindow::show(const std::string& message, const std::string& place) {
    const Bitmap picture = paint_message(typesetter_, message, place);
    const TextureHandle texture(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h));
    SDL_UpdateTexture(texture.get(), nullptr, picture.pixel(0, 0), picture.pitch());
    // Taken before the notice can be seen, so that whoever sees it has seen it no longer than its moment.
    Uint64 drawn_at = SDL_GetTicks64();
    OkButton ok(SDL_GetWindowID(window_.get()), drawn_at);
    present(*renderer_, *texture);
    SDL_Event event{};
    Answer answer = Answer::none;
    while (answer == Answer::none) {
        if (SDL_GetTicks64() >= drawn_at + frame_period) {
            present(*renderer_, *texture);
            drawn_at = SDL_GetTicks64();
        }
        if (SDL_PollEvent(&event) != 0) {
            answer = ok.answer_to(event, SDL_GetTicks64());
        } else {
            SDL_Delay(poll_period);
        }
    }
    if (answer == Answer::end) {
        SDL_Event quit{.type = SDL_QUIT};
        SDL_PushEvent(&quit);
    }
    return answer == Answer::ok;
}

bool show_notice(std::optional<NoticeWindow>& window, const std::filesystem::path& asset_dir,
                 const std::string& message, const std::string& place) noexcept {
    try {
        if (!window) {
            window.emplace(asset_dir);
        }
        return window->show(message, place);
    } catch (const std::exception&) {
        return false;  // The message has been on standard error, too.
    }
}

bool show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place) noexcept {
    std::optional<NoticeWindow> window;
    return show_notice(window, asset_dir, message, place);
}

}  // namespace plenvik
