#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

/// Far longer than even a busy machine needs for what a test waits on.
inline constexpr std::chrono::seconds generous_bound{120};

/// Tries again and again, until the condition holds or the bound has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound = generous_bound);

/// As "800x600+0+0", as `Desktop::window_geometry` gives it.
inline std::string geometry_at_corner(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) + "+0+0";
}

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

    /// Waits until the condition holds; where it never does, the failure names what was awaited, the windows,
    /// and a picture of the screen as it was then.
    testing::AssertionResult await(const std::function<bool()>& condition, const std::string& what) const;

    /// Clicks the OK of the notice that shows, once its moment has passed, and waits until that notice has
    /// given way to the next or to none, so that it ends that notice alone.
    testing::AssertionResult press_ok() const;

    /// The pixels of the notice's window; empty while none shows.
    std::string notice_picture() const;

    /// Waits until the notice that looked as `before` has given way to another, or its window has gone.
    testing::AssertionResult await_notice_gone(const std::string& before) const;

    /// Whether a notice shows, drawn: its OK has the button's colour.
    bool shows_notice() const;

    /// Clicks the notice that shows at that point of its window, once, or `clicks` times so far apart; false
    /// if none shows.
    bool click_notice(SDL_Point point, int clicks = 1, std::chrono::milliseconds apart = {}) const;

    /// Holds the key down over the notice that shows, as a finger left on it would, and lets it go.
    void hold_key(const std::string& key, std::chrono::milliseconds held) const;

    /// Waits until no window of the game or of its notices is left on the screen, as is the case for a moment
    /// after the game has ended; false if one stays.
    testing::AssertionResult await_no_window() const;

    /// Takes up the game's window once there is one, and moves it to the screen's corner at that size, again
    /// until it stays there; throws if it never does.
    void place_window(Size size);

    /// Waits until the game's window has that size at the screen's corner, and takes it up; false if it never
    /// does.
    testing::AssertionResult await_window(Size size);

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
    /// Saves the screen as it is now, where the test's output names it.
    std::string keep_screen() const;
    void mouse(Point point, const std::vector<std::string>& action) const;

    TempFolder frame_buffer_;
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    Size window_;
};

}  // namespace plenvik
