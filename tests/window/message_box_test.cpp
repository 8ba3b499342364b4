#include "desktop/window/message_box.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace plenvik {
namespace {

using graphics::Bitmap;

constexpr std::uint32_t background = 0x101A4A;
constexpr int place_top = 104;
constexpr int place_bottom = 186;

bool differ(const Bitmap& one, const Bitmap& other) {
    for (int y = 0; y < one.height(); ++y) {
        if (std::memcmp(one.pixel(0, y), other.pixel(0, y), one.width() * sizeof(std::uint32_t)) != 0) {
            return true;
        }
    }
    return false;
}

/// How many rows of the place's box hold any ink.
int inked_rows_of_place(const Bitmap& picture) {
    int rows = 0;
    for (int y = place_top; y < place_bottom; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((*picture.pixel(x, y) & 0xFFFFFF) != background) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(NoticeWindow, ShowsAFolderTooLongForOneLineWholeOverSeveralLines) {
    graphics::Typesetter typesetter(std::filesystem::path(PLENVIK_ASSET_DIR) / "fonts");
    const std::string message = "Der Spielstand war beschädigt, deshalb beginnst du mit einem neuen.";
    const std::string folder =
        "/home/wolfgang/Dokumente/Spiele und Sachen/Sicherungen vom "
        "Dezember/plenvik-daten-alt/nicht-loeschen/"
        "zweiter-rechner/.local/share/plenvik";
    const Bitmap shown = paint_message(typesetter, message, folder);
    // What tells a folder from another at either end must be there to see, or the player looks in vain.
    std::string other_end = folder;
    other_end.back() = 'x';
    EXPECT_TRUE(differ(shown, paint_message(typesetter, message, other_end))) << "its end is cut off";
    std::string other_start = folder;
    other_start.front() = 'x';
    EXPECT_TRUE(differ(shown, paint_message(typesetter, message, other_start))) << "its start is cut off";
    // One line, shrunk to fit, would be too small to read.
    EXPECT_GT(inked_rows_of_place(shown), 40) << "it is not wrapped";
}

/// Whether any ink touches the top or the bottom row of the place's box, as a text cut off there does.
bool place_cut_off(const Bitmap& picture) {
    for (const int y : {place_top, place_bottom - 1}) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((*picture.pixel(x, y) & 0xFFFFFF) != background) {
                return true;
            }
        }
    }
    return false;
}

TEST(NoticeWindow, ShowsTheStartAndTheEndOfAFolderTooLongForItsLines) {
    graphics::Typesetter typesetter(std::filesystem::path(PLENVIK_ASSET_DIR) / "fonts");
    const std::string message = "Plenvik kann in diesem Ordner keinen Spielstand speichern.";
    std::string folder = "/home/anna";
    for (int level = 0; folder.size() < 591; ++level) {
        folder += "/Ordner-Nummer-" + std::to_string(level);
    }
    folder.resize(591);
    const Bitmap shown = paint_message(typesetter, message, folder);
    EXPECT_FALSE(place_cut_off(shown)) << "its lines run over the edges of their box";
    std::string other_end = folder;
    other_end.back() = 'x';
    EXPECT_TRUE(differ(shown, paint_message(typesetter, message, other_end))) << "its end is not shown";
    std::string other_start = folder;
    other_start[1] = 'x';
    EXPECT_TRUE(differ(shown, paint_message(typesetter, message, other_start))) << "its start is not shown";
}

/// A character of two or three bytes, written so, since a sign of direction in a literal would turn the
/// source round for a reader.
std::string utf8_of(char32_t code) {
    const auto continuation = [](char32_t bits) { return static_cast<char>(0x80 | (bits & 0x3F)); };
    if (code < 0x800) {
        return {static_cast<char>(0xC0 | code >> 6), continuation(code)};
    }
    return {static_cast<char>(0xE0 | code >> 12), continuation(code >> 6), continuation(code)};
}

TEST(NoticeWindow, ShowsTheFoldersOfAPlaceInTheirOrderWhateverSignsOfDirectionOneOfThemHolds) {
    graphics::Typesetter typesetter(std::filesystem::path(PLENVIK_ASSET_DIR) / "fonts");
    const std::string message = "Der Spielstand war beschädigt, deshalb beginnst du mit einem neuen.";
    const Bitmap plain = paint_message(typesetter, message, "/home/anna/plenvik");
    // Each of them, at the end of a folder's name, would turn round or move what follows in the place; the
    // marks at the start would set the whole place from right to left.
    for (const auto& [sign, codes, at_start] : std::vector<std::tuple<std::string, std::u32string, bool>>{
             {"RLO", U"\u202E", false},
             {"RLE", U"\u202B", false},
             {"RLI", U"\u2067", false},
             {"LRO", U"\u202D", false},
             {"PDI and RLO", U"\u2069\u202E", false},
             {"RLM", U"\u200F", true},
             {"ALM", U"\u061C", true},
         }) {
        std::string bytes;
        for (const char32_t code : codes) {
            bytes += utf8_of(code);
        }
        const std::string place =
            at_start ? "/" + bytes + "home/anna/plenvik" : "/home/anna" + bytes + "/plenvik";
        EXPECT_FALSE(differ(plain, paint_message(typesetter, message, place)))
            << sign << " moves a folder of the place";
    }
}

SDL_Event mouse(Uint32 type, Uint32 at, int x, int y, Uint32 window = 7) {
    SDL_Event event{};
    event.button = {
        .type = type, .timestamp = at, .windowID = window, .button = SDL_BUTTON_LEFT, .x = x, .y = y};
    return event;
}

TEST(NoticeWindow, TakesAsItsOkOnlyAPressAndItsReleaseOnTheButtonOnceItHasShownAMoment) {
    constexpr auto later = static_cast<int>(OkButton::moment_to_read);
    constexpr SDL_Point on{260, 217};
    constexpr SDL_Point beside{100, 217};
    struct Click {
        Uint32 type;
        int after_shown;
        SDL_Point at;
        Uint32 window = 7;
    };
    struct Case {
        const char* clicks;
        std::vector<Click> events;
        Answer answer;
    };
    const std::vector<Case> cases{
        {"a click on the button",
         {{SDL_MOUSEBUTTONDOWN, later, on}, {SDL_MOUSEBUTTONUP, later + 90, on}},
         Answer::ok},
        {"a press before the notice showed",
         {{SDL_MOUSEBUTTONDOWN, -20, on}, {SDL_MOUSEBUTTONUP, later + 90, on}},
         Answer::none},
        {"the second click of a double click",
         {{SDL_MOUSEBUTTONDOWN, 250, on}, {SDL_MOUSEBUTTONUP, 330, on}},
         Answer::none},
        {"a press beside the button, dragged onto it",
         {{SDL_MOUSEBUTTONDOWN, later, beside}, {SDL_MOUSEBUTTONUP, later + 90, on}},
         Answer::none},
        {"a press on the button, dragged off it",
         {{SDL_MOUSEBUTTONDOWN, later, on}, {SDL_MOUSEBUTTONUP, later + 90, beside}},
         Answer::none},
        {"a release alone", {{SDL_MOUSEBUTTONUP, later + 90, on}}, Answer::none},
        {"a click on another window",
         {{SDL_MOUSEBUTTONDOWN, later, on, 8}, {SDL_MOUSEBUTTONUP, later + 90, on, 8}},
         Answer::none},
    };
    // Events carry the lower 32 bits of the ticks, which run round after 49.7 days.
    for (const Uint64 shown : {Uint64{10'000}, (Uint64{1} << 32) - 300}) {
        for (const Case& tried : cases) {
            OkButton ok(7, shown);
            const Uint64 now = shown + 2 * OkButton::moment_to_read;
            Answer answer = Answer::none;
            for (const Click& click : tried.events) {
                const auto at = static_cast<Uint32>(shown + click.after_shown);
                answer = ok.answer_to(mouse(click.type, at, click.at.x, click.at.y, click.window), now);
            }
            EXPECT_EQ(answer, tried.answer) << tried.clicks << ", shown at " << shown;
        }
    }
}

TEST(NoticeWindow, ShortensAFolderWhereItsCharactersEnd) {
    // Each folder's name is all one character as a reader sees it, made of several code points: a letter
    // with its accent, and a family of emoji joined into one.
    for (const std::string character : {"e\u0301", "\U0001F469\u200D\U0001F467"}) {
        for (const std::string lead : {"/home/", "/home/x"}) {
            std::string place = lead;
            while (place.size() < 2000) {
                place += character;
            }
            const std::string shown = shortened_place(place);
            const std::size_t cut = shown.find("…");
            ASSERT_NE(cut, std::string::npos);
            const std::string before = shown.substr(0, cut);
            const std::string after = shown.substr(cut + std::string("…").size());
            EXPECT_TRUE(before.ends_with(character) && after.starts_with(character))
                << "cut within a character, after " << lead;
        }
    }
}

}  // namespace
}  // namespace plenvik
