#pragma once

#include <filesystem>
#include <string>

#include <SDL.h>

#include "desktop/graphics/bitmap.h"
#include "desktop/graphics/typesetter.h"

namespace plenvik {

/// Shows a message in a small window of its own until the player presses OK or closes that window, with a
/// place such as a folder below it, over as many lines as it needs. True once they have; false if a request
/// to end the game came first, which the game then gets as its own, or if there is no screen. SDL's message
/// box would need X fonts or a program that many systems lack.
bool show_message_box(const std::filesystem::path& asset_dir, const std::string& message,
                      const std::string& place = {}) noexcept;

enum class Answer { none, ok, end };

/// How the notice's window takes what the player does. The OK is a press and its release both on the button,
/// its key, or the close button of the notice's own window; a press that began before the notice showed, or
/// in its first moment, does nothing, so that a click meant for what came before, such as the second of a
/// double click on the last notice's OK, ends no notice. A request to close the game's window, or to end, as
/// a SIGTERM is, ends the game: the notice comes back at the next start.
class OkButton {
public:
    /// Long enough for a double click to end, and short enough not to be felt.
    static constexpr Uint32 moment_to_read = 600;

    /// `shown_at` in SDL's ticks, as events are stamped.
    OkButton(Uint32 own_window, Uint32 shown_at);

    Answer answer_to(const SDL_Event& event);

private:
    bool read(Uint32 timestamp) const;

    Uint32 own_window_;
    Uint32 shown_at_;
    bool pressed_ = false;
};

/// The place as the notice shows it: whole, or for a folder too long for its lines its start and its end; its
/// folders from left to right, whatever their letters.
std::string shortened_place(const std::string& place);

/// The notice as its window shows it: the message, the place below it in three lines at most, and the OK.
graphics::Bitmap paint_message(graphics::Typesetter& typesetter, const std::string& message,
                               const std::string& place);

}  // namespace plenvik
