#include "desktop/window/message_box.h"

#include <chrono>
#include <exception>

#include "desktop/graphics/typesetter.h"
#include "desktop/window/display.h"

namespace plenvik {
namespace {

using namespace graphics;

constexpr SDL_Rect box{0, 0, 520, 200};
constexpr SDL_Rect button{200, 148, 120, 38};
constexpr std::chrono::seconds longest_wait{6};

constexpr TextStyle message_style{.box = {20, 14, 480, 88}, .size = 22, .wraps = true};
constexpr TextStyle place_style{.box = {20, 104, 480, 32}, .size = 18, .colour = 0xFFC233};
constexpr TextStyle button_style{
    .box = {button.x, button.y, button.w, button.h}, .font = Font::display, .size = 22, .colour = 0x3A2100};

Bitmap paint(Typesetter& typesetter, const std::string& message, const std::string& place) {
    Bitmap picture(box.w, box.h);
    picture.fill(box, 0x101A4A, 1);
    picture.fill(button, 0xFFC233, 1);
    for (const Lettering& lettering : {Lettering{&message_style, message}, Lettering{&place_style, place},
                                       Lettering{&button_style, "OK"}}) {
        picture.blend_stretched(typesetter.set(lettering), lettering.style->box, 1);
    }
    return picture;
}

bool dismisses(const SDL_Event& event) {
    return event.type == SDL_QUIT || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_KEYDOWN;
}

void show_until_dismissed(SDL_Renderer& renderer, const Bitmap& picture) {
    const TextureHandle texture(
        SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h));
    SDL_UpdateTexture(texture.get(), nullptr, picture.pixel(0, 0), picture.pitch());
    const auto end = std::chrono::steady_clock::now() + longest_wait;
    SDL_Event event{};
    do {
        SDL_RenderCopy(&renderer, texture.get(), nullptr, nullptr);
        SDL_RenderPresent(&renderer);
    } while ((SDL_WaitEventTimeout(&event, 250) == 0 || !dismisses(event)) &&
             std::chrono::steady_clock::now() < end);
    // A request to end, a SIGTERM say, is the game's to serve as well.
    if (event.type == SDL_QUIT) {
        SDL_PushEvent(&event);
    }
}

}  // namespace

void show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place) noexcept {
    try {
        const Display display;
        Typesetter typesetter(asset_dir / "fonts");
        const WindowHandle window(SDL_CreateWindow("Plenvik: Hinweis", SDL_WINDOWPOS_CENTERED,
                                                   SDL_WINDOWPOS_CENTERED, box.w, box.h, 0));
        if (window) {
            show_until_dismissed(*Display::make_renderer(*window), paint(typesetter, message, place));
        }
    } catch (const std::exception&) {
        // The message has been on standard error, too.
    }
}

}  // namespace plenvik
