#include "desktop/window/display.h"

#include <stdexcept>
#include <string_view>

#include <SDL_opengl.h>

#include "desktop/muted_stderr.h"
#include "desktop/window/viewport.h"

namespace plenvik {
namespace {

/// SDL cannot tell the size of the title bar before the window shows.
constexpr int room_for_frame = 48;

void set_hints() {
    // A finger arrives as the left mouse button and in no other way that is heeded, so a tap counts once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Autoplay may run for hours beside other work.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

/// Without a screen SDL falls back on a driver that shows nothing, where the game would run unseen.
bool fell_back_on_no_screen() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return (driver == "offscreen" || driver == "dummy") && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

/// Without a GPU, OpenGL is emulated, and then a frame costs ten times what the software renderer needs.
bool is_emulated(SDL_Renderer& renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(&renderer, &info);
    if (!std::string_view(info.name).starts_with("opengl")) {
        return false;
    }
    const auto get_string = reinterpret_cast<decltype(&glGetString)>(SDL_GL_GetProcAddress("glGetString"));
    const auto* device = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
    return device != nullptr && std::string_view(device).starts_with("llvmpipe");
}

}  // namespace

Display::Display() {
    set_hints();
    const MutedStderr muted;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        graphics::throw_sdl_error("Plenvik findet keinen Bildschirm für sein Fenster");
    }
    if (fell_back_on_no_screen()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(
            "Plenvik findet keinen Bildschirm für sein Fenster: weder X11 noch Wayland antwortet.");
    }
    SDL_StopTextInput();
}

Display::~Display() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowHandle Display::open_window() {
    SDL_Rect screen{0, 0, stage_box.width, stage_box.height + room_for_frame};
    SDL_GetDisplayUsableBounds(0, &screen);
    const SDL_Rect fit = stage_viewport({screen.w, screen.h - room_for_frame}, Scaling::show_all);

    WindowHandle window(
        SDL_CreateWindow("Plenvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.w, fit.h,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        graphics::throw_sdl_error("Das Fenster lässt sich nicht öffnen");
    }
    SDL_SetWindowMinimumSize(window.get(), stage_box.width / 4, stage_box.height / 4);
    return window;
}

graphics::RendererHandle Display::make_renderer(SDL_Window& window) {
    graphics::RendererHandle renderer(
        SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    // Only X11 takes plain pixels; anywhere else the software renderer would go through OpenGL after all.
    if (renderer && SDL_GetCurrentVideoDriver() == std::string_view("x11") && is_emulated(*renderer)) {
        renderer.reset();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!renderer) {
        renderer.reset(SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        graphics::throw_sdl_error("In das Fenster lässt sich nicht zeichnen");
    }
    return renderer;
}

}  // namespace plenvik
