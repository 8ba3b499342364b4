#include "desktop/window/message_box.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace plenvik
