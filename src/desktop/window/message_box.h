#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <SDL.h>

#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/typesetter.h"
#include "desktop/window/display.h"

namespace plenvik {

/// A small window of its own that shows messages one after another, each until the player presses OK or
/// closes that window, with a place such as a folder below it, over as many lines as it needs. Notices in a
/// row share it, so that a key held down on one stays held on the next rather than starting anew. SDL's
/// message box would need X fonts or a program that many systems lack.
class NoticeWindow {
public:
    /// Throws std::runtime_error if there is no screen, or a font is unusable.
    explicit NoticeWindow(const std::filesystem::path& asset_dir);

    /// True once the player has given the OK; false if a request to end the game came first, which the game
    /// then gets as its own.
    bool show(const std::string& message, const std::string& place = {});

private:
    Display display_;
    graphics::Typesetter typesetter_;
    WindowHandle window_;
    graphics::RendererHandle renderer_;
};

/// Shows the message in `window`, which it opens first if it is not open; false too if there is no screen.
bool show_notice(std::optional<NoticeWindow>& window, const std::filesystem::path& asset_dir,
                 const std::string& message, const std::string& place) noexcept;

/// One message in a notice window of its own.
bool show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place = {}) noexcept;

enum class Answer { none, ok, end };

/// How the notice's window takes what the player does. The OK is a press and its release both on the button,
/// a press of its key, or the close button of the notice's own window; a press that began before the notice
/// showed, or in its first moment, does nothing, so that a click meant for what came before, such as the
/// second of a double click on the last notice's OK, ends no notice, and neither does a key held down. A
/// request to close the game's window, or to end, as a SIGTERM is, ends the game: the notice comes back at
/// the next start.
class OkButton {
public:
    /// Long enough for a double click to end, and short enough not to be felt.
    static constexpr Uint64 moment_to_read = 600;

    /// `shown_at` in SDL's ticks.
    OkButton(Uint32 own_window, Uint64 shown_at);

    /// `now` in SDL's ticks, at which the event is taken.
    Answer answer_to(const SDL_Event& event, Uint64 now);

private:
    bool read(Uint32 timestamp, Uint64 now) const;

    Uint32 own_window_;
    Uint64 shown_at_;
    bool pressed_ = false;
};

/// The place as the notice shows it: whole, or for a folder too long for its lines its start and its end; its
/// folders from left to right, whatever their letters.
std::string shortened_place(const std::string& place);

/// The notice as its window shows it: the message, the place below it in three lines at most, and the OK.
graphics::Bitmap paint_message(graphics::Typesetter& typesetter, const std::string& message,
                               const std::string& place);

}  // namespace plenvik
