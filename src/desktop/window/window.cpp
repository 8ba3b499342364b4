/*
 * Keeps the stage on the screen and redraws it when the stage has changed or the window has lost
 * its picture. Events and new notices only raise exposed_, and the next show() acts on it and
 * clears it. The scaling last set governs both the viewport drawn to and the way mouse points are
 * mapped back, so a click meets what is seen beneath it.
 */
#include "desktop/window/window.h"

#include <algorithm>
#include <utility>

#include <SDL_image.h>

#include "desktop/graphics/asset_file.h"
#include "desktop/window/viewport.h"

namespace plenvik {
namespace {

void set_icon(SDL_Window& window, const std::filesystem::path& path) {
    const auto file = graphics::AssetFile::png(path);
    const graphics::SurfaceHandle icon(IMG_Load_RW(file.open(), SDL_TRUE));
    if (!icon) {
        file.reject();
    }
    SDL_SetWindowIcon(&window, icon.get());
}

/// A window manager frames the windows that it looks after. Where there is none to frame it, there is none
/// to carry out a wish for the whole screen either, nor to give the window back its place afterwards.
bool is_framed(SDL_Window& window) {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // A failed query counts as framed, so only borders reported as all zero lead to placement by
    // hand.
    return SDL_GetWindowBordersSize(&window, &top, &left, &bottom, &right) != 0 ||
           top + left + bottom + right > 0;
}

}  // namespace

Window::Window(const std::filesystem::path& asset_dir)
    : stage_renderer_(*renderer_, asset_dir), notice_plate_(*renderer_, asset_dir / "fonts") {
    set_icon(*window_, asset_dir / "pictures/icon.png");
    SDL_ShowWindow(window_.get());
}

void Window::set_scaling(Scaling scaling) {
    scaling_ = scaling;
    if (scaling == Scaling::exact_fit) {
        fill_screen();
    } else {
        leave_full_screen();
    }
}

void Window::fill_screen() {
    // The flag for desktop full screen includes this bit, so a repeated call ends here. Otherwise
    // the screen's own bounds could replace the place to return to.
    if (has_flag(SDL_WINDOW_FULLSCREEN)) {
        return;
    }
    if (!is_framed(*window_)) {
        SDL_Rect windowed{};
        SDL_GetWindowPosition(window_.get(), &windowed.x, &windowed.y);
        SDL_GetWindowSize(window_.get(), &windowed.w, &windowed.h);
        SDL_Rect screen{};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_.get()), &screen);
        SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
        SDL_SetWindowSize(window_.get(), screen.w, screen.h);
        placed_by_hand_ = windowed;
    }
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::leave_full_screen() {
    SDL_SetWindowFullscreen(window_.get(), 0);
    // The exchange empties the stored place, so it is restored once, and a window that was never
    // placed by hand is not moved.
    if (const auto windowed = std::exchange(placed_by_hand_, std::nullopt)) {
        SDL_SetWindowSize(window_.get(), windowed->w, windowed->h);
        SDL_SetWindowPosition(window_.get(), windowed->x, windowed->y);
    }
}

Point Window::to_stage(int x, int y) const {
    // Mouse events count in the window's units, which on a dense screen are larger than its pixels.
    Size size;
    SDL_GetWindowSize(window_.get(), &size.width, &size.height);
    return stage_point({x, y}, size, scaling_);
}

void Window::set_notice(const std::string& notice) {
    exposed_ |= notice_plate_.set_text(notice);
}

void Window::notice(const SDL_Event& event) {
    if (event.type == SDL_RENDER_DEVICE_RESET) {
        stage_renderer_.reload();
        notice_plate_.reload();
    } else if (event.type == SDL_WINDOWEVENT) {
        exposed_ |= event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
    }
}

bool Window::show(const Stage& stage, double fraction) {
    // Nothing is drawn while the window can't be seen, but exposed_ makes the first frame after
    // its return a full one.
    if (has_flag(SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        exposed_ = true;
        return false;
    }
    // Drawing counts in the renderer's pixels, unlike to_stage(), which uses the window's units.
    Size pixels;
    SDL_GetRendererOutputSize(renderer_.get(), &pixels.width, &pixels.height);
    const SDL_Rect viewport = stage_viewport(pixels, scaling_);
    stage_renderer_.set_viewport(viewport);
    // update() stands first, since a set exposed_ would otherwise skip it and draw() would show an
    // outdated stage.
    if (stage_renderer_.update(stage, fraction) || exposed_) {
        stage_renderer_.draw();
        notice_plate_.draw(viewport);
        SDL_RenderPresent(renderer_.get());
        exposed_ = false;
    }
    return stage_renderer_.gliding();
}

std::chrono::microseconds Window::frame_period() const {
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &mode);
    // SDL gives 0 for an unknown rate, which is taken as 60. A rate of 144 is held to 120, so the
    // period is 8333 microseconds.
    const int hertz = mode.refresh_rate > 0 ? std::clamp(mode.refresh_rate, 30, 120) : 60;
    return std::chrono::microseconds(1'000'000 / hertz);
}

}  // namespace plenvik
