#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/geometry.h"
#include "desktop/window/viewport.h"
#include "stage/stage.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace plenvik {

/// Starts a program, whose standard error goes to the test along with its output. An empty `display`
/// leaves it without a screen.
std::unique_ptr<ChildProcess> launch(std::vector<std::string> command, const std::string& display = {},
                                     const std::filesystem::path& data_home = {});

/// Tries again and again, for far longer than even a busy machine needs.
bool eventually(const std::function<bool()>& condition, int tries = 1500);

/// An X server of its own with a real mouse pointer, and an eye on its screen.
class Desktop {
public:
    static constexpr Size screen{1280, 1024};

    Desktop();
    ~Desktop() { server_->end(SIGTERM); }

    const std::string& display() const { return display_; }

    bool has_window(const std::string& title_pattern) const;

    /// Asks the window to close, as the close button of its frame would; false if there is no such window.
    bool request_close(const std::string& title_pattern) const;

    /// Clicks the OK of the notice that shows, in the middle of its foot, until the notice goes; false if
    /// none shows, or it stays.
    bool press_ok() const;

    /// Whether a notice shows, drawn: its OK has the button's colour.
    bool shows_notice() const;

    /// Clicks the notice that shows at that point of its window, once, or `clicks` times so far apart; false
    /// if none shows.
    bool click_notice(SDL_Point point, int clicks = 1, std::chrono::milliseconds apart = {}) const;

    /// Holds the key down over the notice that shows, as a finger left on it would, and lets it go.
    void hold_key(const std::string& key, std::chrono::milliseconds held) const;

    /// Waits until no window of the game or of its notices is left on the screen, as is the case for a moment
    /// after the game has ended; false if one stays.
    bool await_no_window() const;

    /// Takes up the game's window once there is one, and moves it to the screen's corner at that size.
    void place_window(Size size);

    /// Waits until the game's window has that size at the screen's corner, and takes it up; false if it never
    /// does.
    bool await_window(Size size);

    /// As "800x600+0+0"; empty while there is no window.
    std::string window_geometry() const;

    /// How the stage is taken to lie in the window.
    Scaling scaling = Scaling::show_all;

    /// All points are in stage pixels.
    void press(Point point) const { mouse(point, {"mousedown", "1"}); }
    void release(Point point) const { mouse(point, {"mouseup", "1"}); }
    void click(Point point) const { mouse(point, {"click", "1"}); }

    /// A condition that holds while that part of the screen shows what the renderer makes of `stage`.
    std::function<bool()> shows(const Stage& stage, Box part = stage_box) const;

private:
    /// X, Y, WIDTH and HEIGHT of the first window whose title matches; empty if there is none.
    std::map<std::string, std::string> geometry_of(const std::string& title_pattern) const;
    SDL_Point on_screen(Point point) const;
    void mouse(Point point, const std::vector<std::string>& action) const;

    TempFolder frame_buffer_;
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    Size window_;
};

}  // namespace plenvik
