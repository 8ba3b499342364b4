/*
 * Runs programs on a private X server and judges them from outside. The constructor starts Xvfb
 * and learns its display number, which every later call hands to the short-lived programs it
 * launches. Windows are found, moved and clicked through xdotool, while pictures come straight
 * from the file in which Xvfb keeps its screen. Since all this happens in other processes, the
 * waits poll through one helper until a condition holds or time runs out. Call place_window or
 * await_window before using stage points or comparing pictures: they record the window size that
 * the mapping to screen pixels depends on.
 */
#include "window/desktop.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

#include <SDL_image.h>
#include <X11/Xlib.h>

#include "desktop/graphics/handles.h"
#include "desktop/graphics/screenshot.h"
#include "desktop/graphics/stage_renderer.h"
#include "desktop/window/message_box.h"

namespace plenvik {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Size screen = Desktop::screen;
constexpr std::size_t screen_bytes = std::size_t{4} * screen.width * screen.height;

// An empty value removes the variable instead of setting it to nothing, so a program launched
// without a display does not inherit the one of whoever runs the tests.
void set_variable(const char* name, const std::string& value) {
    value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
}

/// Xvfb keeps its screen in a file, whose last bytes are the pixels: blue, green, red and one unused.
std::uint32_t screen_pixel(const std::string& file, int x, int y) {
    // Counted in pixels back from the end, so the length of the file's header need not be known.
    // The last pixel, (1279, 1023), gives (1024 - 1023) * 1280 - 1279 = 1, the last four bytes. On
    // a file that is too short the subtraction below wraps round, and at() throws.
    const std::size_t from_the_end = (screen.height - y) * screen.width - x;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, &file.at(file.size() - sizeof pixel * from_the_end), sizeof pixel);
    return pixel;
}

// Draws the stage with the game's own renderer, off the screen, as rows of `size.width` pixels
// without gaps. The fourth byte of a pixel carries no colour, so comparisons mask it out.
std::vector<std::uint32_t> render(const Stage& stage, Size size, Scaling scaling) {
    Offscreen offscreen(size.width, size.height);
    StageRenderer renderer(offscreen.renderer(), PLENVIK_ASSET_DIR);
    renderer.set_viewport(stage_viewport(size, scaling));
    renderer.update(stage, 0);
    renderer.draw();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    SDL_RenderReadPixels(&offscreen.renderer(), nullptr, SDL_PIXELFORMAT_XRGB8888, pixels.data(),
                         4 * size.width);
    return pixels;
}

}  // namespace

std::unique_ptr<ChildProcess> launch(std::vector<std::string> command, const std::string& display,
                                     const std::filesystem::path& data_home) {
    return std::make_unique<ChildProcess>([&] {
        // Both streams arrive through read_line, so whoever reads a program's output must expect
        // its messages in between.
        dup2(STDOUT_FILENO, STDERR_FILENO);
        set_variable("DISPLAY", display);
        set_variable("XDG_DATA_HOME", data_home);
        set_variable("SDL_AUDIODRIVER", "dummy");
        // Keeps the game off the real screen of whoever runs the tests.
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
            unsetenv(name);
        }
        // execvp wants a list of pointers that ends in null. They point into the strings of
        // `command`, which must not change from here on.
        std::vector<char*> arguments;
        arguments.reserve(command.size() + 1);
        for (std::string& word : command) {
            arguments.push_back(word.data());
        }
        arguments.push_back(nullptr);
        execvp(arguments.front(), arguments.data());
    });
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    // The condition is tried before the clock is looked at, so it runs at least once even with a
    // bound of zero. A slow condition can overrun the bound, as it is never interrupted.
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The folder must exist before Xvfb starts and outlive it, which the order of the members in the
// class ensures. With -displayfd Xvfb picks a free display itself and writes its number to the
// output once it is ready. Without -noreset it would reset whenever its last client leaves, as
// each xdotool does.
Desktop::Desktop()
    : server_(launch({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-fbdir",
                      frame_buffer_.path(), "-screen", "0",
                      std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24"})) {
    // Only a line made of digits alone is the display number: "99" becomes ":99". Others are
    // messages of the server. If the output ends without a number, the server has failed.
    while (const auto line = server_->read_line()) {
        if (!line->empty() && line->find_first_not_of("0123456789") == std::string::npos) {
            display_ = ":" + *line;
            return;
        }
    }
    throw std::runtime_error("Xvfb did not start");
}

bool Desktop::has_window(const std::string& title_pattern) const {
    return launch({"xdotool", "search", "--onlyvisible", "--name", title_pattern}, display_)->wait();
}

bool Desktop::request_close(const std::string& title_pattern) const {
    const auto search = launch({"xdotool", "search", "--onlyvisible", "--name", title_pattern}, display_);
    // If several windows match, only the first one listed is asked to close.
    const auto id = search->read_line();
    if (!search->wait() || !id) {
        return false;
    }
    // No window manager runs here to turn a click on the frame into this message.
    const std::unique_ptr<::Display, int (*)(::Display*)> x(XOpenDisplay(display_.c_str()), XCloseDisplay);
    XEvent message{};
    message.xclient = {.type = ClientMessage,
                       .window = std::stoul(*id),
                       .message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False),
                       .format = 32};
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it has selected.
    XSendEvent(x.get(), message.xclient.window, False, NoEventMask, &message);
    XFlush(x.get());
    return true;
}

testing::AssertionResult Desktop::await(const std::function<bool()>& condition,
                                        const std::string& what) const {
    const Clock::time_point began = Clock::now();
    if (eventually(condition)) {
        return testing::AssertionSuccess();
    }
    // Measured rather than taken from the bound, since a slow condition may have made the wait
    // longer.
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began);
    return testing::AssertionFailure()
           << "waited " << waited.count() << " s for " << what << ", and saw the game's window at \""
           << window_geometry() << "\", " << (has_window("Hinweis") ? "a" : "no")
           << " notice, and the screen kept in " << keep_screen();
}

testing::AssertionResult Desktop::press_ok() const {
    // Measured from the bottom edge, so the click follows the height of the notice: in one of 400
    // by 300 it lands at (200, 267).
    constexpr int from_the_foot = 33;
    // The moment counts from before the notice was drawn, so it has passed once the same picture has shown
    // for as long; a click any sooner would be taken for one meant for what came before.
    std::string before;
    // Leaves in `before` the picture of the notice about to be clicked, which the last step needs
    // to tell when it has gone.
    const auto shown_its_moment = [&] {
        if (!shows_notice()) {
            return false;
        }
        before = notice_picture();
        std::this_thread::sleep_for(std::chrono::milliseconds(OkButton::moment_to_read + 100));
        return notice_picture() == before;
    };
    if (auto shown = await(shown_its_moment, "a notice that stays for its moment"); !shown) {
        return shown;
    }
    // Asked anew, since the notice may have closed since the wait; at() would throw on the empty
    // map.
    const auto notice = geometry_of("Hinweis");
    if (notice.empty() ||
        !click_notice({std::stoi(notice.at("WIDTH")) / 2, std::stoi(notice.at("HEIGHT")) - from_the_foot})) {
        return testing::AssertionFailure() << "the notice went before its OK was clicked";
    }
    return await_notice_gone(before);
}

std::string Desktop::notice_picture() const {
    const auto notice = geometry_of("Hinweis");
    if (notice.empty()) {
        return {};
    }
    const int left = std::max(0, std::stoi(notice.at("X")));
    const int top = std::max(0, std::stoi(notice.at("Y")));
    // Clipped at the screen's edge, or a row would run on into the next one: a notice 520 wide at
    // X 1000 yields 280 pixels a row.
    const int right = std::min(screen.width, left + std::stoi(notice.at("WIDTH")));
    const int bottom = std::min(screen.height, top + std::stoi(notice.at("HEIGHT")));
    const std::string file = read_file(frame_buffer_.path() / "Xvfb_screen0");
    const std::size_t first = file.size() - screen_bytes;
    const std::size_t row_bytes = 4 * static_cast<std::size_t>(right - left);
    std::string picture;
    for (int y = top; y < bottom; ++y) {
        // Row 2 from column 10 starts 4 * (2 * 1280 + 10) = 10280 bytes into the pixels.
        picture.append(file, first + 4 * (static_cast<std::size_t>(y) * screen.width + left), row_bytes);
    }
    return picture;
}

testing::AssertionResult Desktop::await_notice_gone(const std::string& before) const {
    // A closed notice has an empty picture, which differs from `before` too, so one comparison
    // covers both ways of going.
    return await([&] { return notice_picture() != before; }, "the notice to give way to the next or to none");
}

bool Desktop::shows_notice() const {
    constexpr SDL_Point corner_of_ok{204, 202};  // Beside the letters.
    constexpr std::uint32_t ok_colour = 0xFFC233;
    const auto notice = geometry_of("Hinweis");
    if (notice.empty()) {
        return false;
    }
    const int x = std::stoi(notice.at("X")) + corner_of_ok.x;
    const int y = std::stoi(notice.at("Y")) + corner_of_ok.y;
    // The bounds come first: a column of 1280 would silently read the first pixel of the row
    // below.
    return x < screen.width && y < screen.height &&
           (screen_pixel(read_file(frame_buffer_.path() / "Xvfb_screen0"), x, y) & 0xFFFFFF) == ok_colour;
}

// One xdotool run does it all: %1 is the first window found, and the point counts from that
// window's corner.
bool Desktop::click_notice(SDL_Point point, int clicks, std::chrono::milliseconds apart) const {
    return launch({"xdotool", "search", "--onlyvisible", "--name", "Hinweis", "mousemove", "--window", "%1",
                   std::to_string(point.x), std::to_string(point.y), "click", "--repeat",
                   std::to_string(clicks), "--delay", std::to_string(apart.count()), "1"},
                  display_)
        ->wait();
}

void Desktop::hold_key(const std::string& key, std::chrono::milliseconds held) const {
    // Where no window manager hands out the focus, it lies with the window under the pointer.
    launch({"xdotool", "search", "--onlyvisible", "--name", "Hinweis", "mousemove", "--window", "%1", "10",
            "10"},
           display_)
        ->wait();
    // The server keeps the key down after this xdotool has ended, until the second one lifts it.
    // The hold therefore lasts at least `held`, plus the time to start a program.
    launch({"xdotool", "keydown", key}, display_)->wait();
    std::this_thread::sleep_for(held);
    launch({"xdotool", "keyup", key}, display_)->wait();
}

testing::AssertionResult Desktop::await_no_window() const {
    // The X server takes down the windows of a client that has ended once it notices the end.
    return await([&] { return !has_window("^Plenvik"); }, "no window of the game left");
}

void Desktop::place_window(Size size) {
    window_ = size;
    const std::string wanted = geometry_at_corner(size);
    const auto placed = [&] {
        // SDL would miss a first move that ends in the corner, which it takes for where the window was. The
        // test goes on from that place, so the move is tried again until the window is seen there.
        return launch({"xdotool", "search", "--onlyvisible", "--name", "^Plenvik$", "windowmove", "1", "1",
                       "windowmove", "0", "0", "windowsize", std::to_string(size.width),
                       std::to_string(size.height)},
                      display_)
                   ->wait() &&
               eventually([&] { return window_geometry() == wanted; }, std::chrono::seconds(2));
    };
    // Two waits are nested: each move gets two seconds to show its effect, and moves are repeated
    // up to the long bound. This also covers a window that has not appeared yet, for which the
    // search fails at once.
    if (!eventually(placed)) {
        throw std::runtime_error("the game's window never stayed at " + wanted + ", but is at \"" +
                                 window_geometry() + "\"; the screen is kept in " + keep_screen());
    }
}

testing::AssertionResult Desktop::await_window(Size size) {
    const std::string wanted = geometry_at_corner(size);
    // Unlike place_window, this moves nothing. The size is recorded before the wait, so it stays
    // in force even if the wait fails.
    window_ = size;
    return await([&] { return window_geometry() == wanted; }, "the game's window at " + wanted);
}

std::string Desktop::window_geometry() const {
    auto values = geometry_of("^Plenvik$");
    if (values.empty()) {
        return {};
    }
    return values["WIDTH"] + "x" + values["HEIGHT"] + "+" + values["X"] + "+" + values["Y"];
}

std::map<std::string, std::string> Desktop::geometry_of(const std::string& title_pattern) const {
    const auto query = launch(
        {"xdotool", "search", "--onlyvisible", "--name", title_pattern, "getwindowgeometry", "--shell"},
        display_);
    std::map<std::string, std::string> values;
    // Each line has the form NAME=value, so "WIDTH=800" is stored as "800" under WIDTH. The output
    // is read to its end before the exit status decides whether it counts; a failed search yields
    // an empty map, which callers test before they look up a name.
    while (const auto line = query->read_line()) {
        const std::size_t equals = line->find('=');
        values[line->substr(0, equals)] = equals == std::string::npos ? "" : line->substr(equals + 1);
    }
    return query->wait() ? values : std::map<std::string, std::string>{};
}

std::function<bool()> Desktop::shows(const Stage& stage, Box part) const {
    const SDL_Point from = on_screen({part.x, part.y});
    const SDL_Point to = on_screen({part.x + part.width - 1, part.y + part.height - 1});
    // The expected picture is drawn once, here, with the size and scaling of this moment, so ask
    // for the condition only after the window has its size. It refers to this Desktop, which must
    // outlive it.
    return [this, from, to, expected = render(stage, window_, scaling)] {
        const std::string file = read_file(frame_buffer_.path() / "Xvfb_screen0");
        for (int y = from.y; y <= to.y; ++y) {
            for (int x = from.x; x <= to.x; ++x) {
                // The same x and y index the screen and the window's picture, which holds only
                // while the window sits in the screen's corner.
                if (((screen_pixel(file, x, y) ^ expected[y * window_.width + x]) & 0xFFFFFF) != 0) {
                    return false;
                }
            }
        }
        return true;
    };
}

std::string Desktop::keep_screen() const {
    static int kept = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process number and the counter keep pictures apart when tests run side by side or one
    // test saves several. Outside a running test there is no name to use.
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) /
        ("plenvik-" + std::string(test == nullptr ? "window" : test->name()) + "-" +
         std::to_string(getpid()) + "-" + std::to_string(++kept) + ".png");
    // The surface below borrows these bytes without copying them, so the string must outlive it.
    std::string pixels = read_file(frame_buffer_.path() / "Xvfb_screen0");
    const graphics::SurfaceHandle surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data() + pixels.size() - screen_bytes, screen.width,
                                           screen.height, 32, 4 * screen.width, SDL_PIXELFORMAT_XRGB8888));
    // A failure is returned as words, since the result goes into the message of a test that is
    // already failing.
    if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0) {
        return std::string("no file, since ") + SDL_GetError();
    }
    return file;
}

SDL_Point Desktop::on_screen(Point point) const {
    const SDL_Rect viewport = stage_viewport(window_, scaling);
    // Multiplying before dividing keeps whole numbers exact enough: with a viewport 1220 wide at x
    // 400 and a stage 610 wide, 100 becomes 400 + 100 * 1220 / 610 = 600. Dividing first would
    // give 0 for every point inside the stage.
    return {viewport.x + point.x * viewport.w / stage_box.width,
            viewport.y + point.y * viewport.h / stage_box.height};
}

// The place is given in screen pixels, so it is right only for a window in the screen's corner. A
// button pressed by one call stays down in the server until another releases it, which lets a test
// drag.
void Desktop::mouse(Point point, const std::vector<std::string>& action) const {
    const SDL_Point place = on_screen(point);
    std::vector<std::string> command{"xdotool", "mousemove", std::to_string(place.x),
                                     std::to_string(place.y)};
    command.insert(command.end(), action.begin(), action.end());
    if (!launch(command, display_)->wait()) {
        throw std::runtime_error("xdotool failed");
    }
}

}  // namespace plenvik
