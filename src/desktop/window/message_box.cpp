#include "desktop/window/message_box.h"

#include <exception>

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

enum class Answer { none, ok, end };

bool on_button(const SDL_MouseButtonEvent& release, Uint32 own_window) {
    const SDL_Point point{release.x, release.y};
    return release.windowID == own_window && release.button == SDL_BUTTON_LEFT &&
           SDL_PointInRect(&point, &button) == SDL_TRUE;
}

/// A click that ends on the button, the key that presses it, or the close button of the notice's own window
/// is the OK. A request to close the game's window, or to end, as a SIGTERM is, ends the game: the notice
/// comes back at the next start.
Answer answer_to(const SDL_Event& event, Uint32 own_window) {
    switch (event.type) {
        case SDL_QUIT:
            return Answer::end;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) {
                return Answer::none;
            }
            return event.window.windowID == own_window ? Answer::ok : Answer::end;
        case SDL_MOUSEBUTTONUP:
            return on_button(event.button, own_window) ? Answer::ok : Answer::none;
        case SDL_KEYDOWN:
            return event.key.windowID == own_window &&
                           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                       ? Answer::ok
                       : Answer::none;
        default:
            return Answer::none;
    }
}

bool show_until_answered(SDL_Window& window, const Bitmap& picture) {
    const RendererHandle renderer = Display::make_renderer(window);
    const TextureHandle texture(
        SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h));
    SDL_UpdateTexture(texture.get(), nullptr, picture.pixel(0, 0), picture.pitch());
    SDL_Event event{};
    Answer answer = Answer::none;
    while (answer == Answer::none) {
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        if (SDL_WaitEventTimeout(&event, 250) != 0) {
            answer = answer_to(event, SDL_GetWindowID(&window));
        }
    }
    if (answer == Answer::end) {
        SDL_Event quit{.type = SDL_QUIT};
        SDL_PushEvent(&quit);
    }
    return answer == Answer::ok;
}

}  // namespace

Bitmap paint_message(Typesetter& typesetter, const std::string& message, const std::string& place) {
    Bitmap picture(box.w, box.h);
    picture.fill(box, 0x101A4A, 1);
    picture.fill(button, 0xFFC233, 1);
    for (const Lettering& lettering : {Lettering{&message_style, message}, Lettering{&place_style, place},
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
