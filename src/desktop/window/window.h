#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "desktop/graphics/stage_renderer.h"
#include "desktop/window/display.h"
#include "desktop/window/notice_plate.h"
#include "platform/host.h"
#include "stage/stage.h"

namespace plenvik {

/// The game's window. It shows a stage, and draws only when that would look different.
class Window {
public:
    /// Throws std::runtime_error, naming the thing, if there is no screen or a picture or font is unusable.
    explicit Window(const std::filesystem::path& asset_dir);

    /// An exact fit takes the whole screen; showing all of the stage gives the window back as it was.
    void set_scaling(Scaling scaling);

    /// The stage pixel under a point given by a mouse event.
    Point to_stage(int x, int y) const;

    /// Shows the text on a plate over the stage until it is replaced; an empty one shows none.
    void set_notice(const std::string& notice);

    /// Notes the events that call for a new frame.
    void notice(const SDL_Event& event);

    /// Draws the stage at `fraction` of the way to the next takt, if need be. True if it is in motion, so
    /// that the next frame should not wait for that takt.
    bool show(const Stage& stage, double fraction);

    /// The time from one frame of the screen to the next.
    std::chrono::microseconds frame_period() const;

private:
    bool has_flag(Uint32 flag) const { return (SDL_GetWindowFlags(window_.get()) & flag) != 0; }
    void fill_screen();
    void leave_full_screen();

    Display display_;
    WindowHandle window_ = Display::open_window();
    graphics::RendererHandle renderer_ = Display::make_renderer(*window_);
    StageRenderer stage_renderer_;
    NoticePlate notice_plate_;
    Scaling scaling_ = Scaling::show_all;
    /// Where the window was before it was made to fill the screen by hand.
    std::optional<SDL_Rect> placed_by_hand_;
    bool exposed_ = true;
};

}  // namespace plenvik
