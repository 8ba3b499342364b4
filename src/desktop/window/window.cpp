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

}  // namespace

Window::Window(const std::filesystem::path& asset_dir) : stage_renderer_(*renderer_, asset_dir) {
    set_icon(*window_, asset_dir / "pictures/icon.png");
    SDL_ShowWindow(window_.get());
}

void Window::set_scaling(Scaling scaling) {
    scaling_ = scaling;
    // The window opens in the stage's proportions, where an exact fit alone would change nothing.
    if (scaling == Scaling::exact_fit && !has_flag(SDL_WINDOW_MAXIMIZED)) {
        SDL_MaximizeWindow(window_.get());
        maximised_for_scaling_ = true;
    } else if (std::exchange(maximised_for_scaling_, false)) {
        SDL_RestoreWindow(window_.get());
    }
}

Point Window::to_stage(int x, int y) const {
    // Mouse events count in the window's units, which on a dense screen are larger than its pixels.
    Size size;
    SDL_GetWindowSize(window_.get(), &size.width, &size.height);
    return stage_point({x, y}, size, scaling_);
}

void Window::notice(const SDL_Event& event) {
    if (event.type == SDL_RENDER_DEVICE_RESET) {
        stage_renderer_.reload();
    } else if (event.type == SDL_WINDOWEVENT) {
        exposed_ |= event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
    }
}

bool Window::show(const Stage& stage, double fraction) {
    if (has_flag(SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        exposed_ = true;
        return false;
    }
    Size pixels;
    SDL_GetRendererOutputSize(renderer_.get(), &pixels.width, &pixels.height);
    stage_renderer_.set_viewport(stage_viewport(pixels, scaling_));
    if (stage_renderer_.update(stage, fraction) || exposed_) {
        stage_renderer_.draw();
        SDL_RenderPresent(renderer_.get());
        exposed_ = false;
    }
    return stage_renderer_.gliding();
}

std::chrono::microseconds Window::frame_period() const {
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &mode);
    const int hertz = mode.refresh_rate > 0 ? std::clamp(mode.refresh_rate, 30, 120) : 60;
    return std::chrono::microseconds(1'000'000 / hertz);
}

}  // namespace plenvik
