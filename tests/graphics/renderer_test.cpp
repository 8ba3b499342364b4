#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/graphics/line_breaks.h"
#include "desktop/graphics/screenshot.h"
#include "desktop/graphics/stage_renderer.h"
#include "desktop/graphics/typesetter.h"
#include "graphics/posing.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

using Pixels = std::vector<std::uint32_t>;

class Screen {
public:
    Screen(int width, int height) : width_(width), output_(width, height) {
        renderer.set_viewport({0, 0, width, height});
    }

    Pixels show(const Stage& stage, double fraction = 0) {
        renderer.update(stage, fraction);
        renderer.draw();
        const SDL_Surface& surface = output_.pixels();
        Pixels pixels;
        for (const std::uint32_t xrgb : std::span(static_cast<const std::uint32_t*>(surface.pixels),
                                                  std::size_t{1} * surface.w * surface.h)) {
            pixels.push_back(xrgb & 0xFFFFFF);
        }
        return pixels;
    }

    /// The smallest rectangle around all the pixels that differ.
    SDL_Rect difference(const Pixels& a, const Pixels& b) const {
        SDL_Rect bounds{};
        for (int i = 0; i < std::ssize(a); ++i) {
            if (const SDL_Rect pixel{i % width_, i / width_, 1, 1}; a[i] != b[i]) {
                SDL_UnionRect(&bounds, &pixel, &bounds);
            }
        }
        return bounds;
    }

private:
    int width_;
    Offscreen output_;

public:
    StageRenderer renderer{output_.renderer(), asset_dir};
};

bool lies_within(const SDL_Rect& inner, const SDL_Rect& outer) {
    SDL_Rect both{};
    SDL_UnionRect(&inner, &outer, &both);
    return SDL_RectEquals(&both, &outer) == SDL_TRUE;
}

TEST(StageRenderer, PaintingOnlyTheChangesGivesTheSameFrameAsPaintingAll) {
    Stage stage;
    stage.add("bg", {});
    const std::vector moving{stage.add("bg_walzen_1", {170, 190}),    stage.add("_mauer", {146, 590}),
                             stage.add("lat_plus", {365, 114}),       stage.add("gewinn_2_lat", {216, 570}),
                             stage.add("_plenvikwand", {100, 120}),   stage.add("bg_menu_android", {}),
                             stage.add("_fenster_lat_tit", {20, 100})};
    // Neither scale is a round number, and one is below half of the baked size.
    Screen patched(437, 911);
    Screen afresh(437, 911);
    for (int takt = 1; takt <= 40; ++takt) {
        for (const PicturePtr& picture : moving) {
            picture->playhead.advance([](int) {});
        }
        const Pixels frame = patched.show(stage, 0.3);
        if (takt % 5 == 0) {
            afresh.renderer.reload();
            ASSERT_TRUE(frame == afresh.show(stage, 0.3)) << "takt " << takt;
        }
    }
}

TEST(StageRenderer, AsksForAFrameOnlyWhenSomethingVisibleChanges) {
    Stage stage;
    const PicturePtr reel = stage.add("bg_walzen_1", {170, 190});
    const PicturePtr menu = stage.add("bg_menu_android", {});
    pose(*menu, 10);
    Screen screen(610, 800);
    StageRenderer& renderer = screen.renderer;
    EXPECT_TRUE(renderer.update(stage, 0));
    EXPECT_TRUE(renderer.update(stage, 0)) << "it has not been drawn yet";
    renderer.draw();

    pose(*reel, 5);
    EXPECT_FALSE(renderer.update(stage, 0.4)) << "the menu hides the reel";
    EXPECT_FALSE(renderer.gliding());

    pose(*menu, 18);
    EXPECT_TRUE(renderer.update(stage, 0));
    EXPECT_TRUE(renderer.gliding());
    renderer.draw();
    EXPECT_TRUE(renderer.update(stage, 0.5));

    reel->playhead.jump(2);
    EXPECT_FALSE(renderer.update(stage, 0.5)) << "a jump does not glide";
    renderer.reload();
    EXPECT_TRUE(renderer.update(stage, 0.5));
}

TEST(StageRenderer, FillsTheViewportAndBlackensTheRest) {
    Stage stage;
    stage.add("bg", {});
    Screen screen(500, 400);
    const Pixels black = screen.show(Stage());
    for (const SDL_Rect& viewport :
         {SDL_Rect{0, 0, 500, 400}, {97, 0, 305, 400}, {0, 0, 305, 400}, {0, 150, 500, 1}, {0, 0, 0, 0}}) {
        screen.renderer.set_viewport(viewport);
        EXPECT_TRUE(screen.renderer.update(stage, 0));
        const SDL_Rect drawn = screen.difference(black, screen.show(stage));
        EXPECT_TRUE(SDL_RectEquals(&drawn, &viewport)) << viewport.x << ' ' << viewport.w;
    }
}

TEST(StageRenderer, KeepsAnyTextOfTheLeaderboardInItsCell) {
    Stage stage;
    TextField& name = pose(*stage.add("_fenster_rangliste", {}), 8).text_field("n2");
    Screen screen(610, 800);
    const Pixels empty = screen.show(stage);
    for (const std::string& text : {std::string("Jürgen"), std::string(100'000, 'W'),
                                    std::string("a\nb\r\n\0c", 7), std::string("\xFF\xC3(\xF0\x9F")}) {
        name.text = text;
        const SDL_Rect drawn = screen.difference(empty, screen.show(stage));
        EXPECT_TRUE(drawn.w > 0 && lies_within(drawn, {134, 215, 276, 39})) << text.substr(0, 10);
    }
    name.text = "\u200B";
    EXPECT_NO_THROW(screen.show(stage)) << "a text without any width";
}

TEST(StageRenderer, WrapsTheLongestMissionOnTheWall) {
    Stage stage;
    TextField& mission = stage.add("_mauer", {146, 590})->child("mb").text_field("mauer_text");
    Screen screen(610, 800);
    const Pixels empty = screen.show(stage);
    mission.text = "48) Nimm 3 mal die rechte Kiste in den blauen Spiele an und erhalte 2 Latinum!";
    const SDL_Rect drawn = screen.difference(empty, screen.show(stage));
    EXPECT_GT(drawn.h, 30);
    EXPECT_TRUE(lies_within(drawn, {161, 603, 288, 62})) << "it touches the edge of its box";
}

/// What a bitmap shows: the rectangle around the pixels that are not wholly clear, how many bands of rows
/// with such pixels there are, and the sum of their alpha.
struct Ink {
    SDL_Rect bounds{};
    int bands = 0;
    double amount = 0;
};

Pixels pixels_of(const graphics::Bitmap& bitmap) {
    Pixels pixels;
    for (int y = 0; y < bitmap.height(); ++y) {
        pixels.insert(pixels.end(), bitmap.pixel(0, y), bitmap.pixel(0, y) + bitmap.width());
    }
    return pixels;
}

Ink ink_of(const graphics::Bitmap& bitmap) {
    Ink ink;
    bool row_before_had_ink = false;
    for (int y = 0; y < bitmap.height(); ++y) {
        bool row_has_ink = false;
        for (int x = 0; x < bitmap.width(); ++x) {
            if (const int alpha = static_cast<int>(*bitmap.pixel(x, y) >> 24); alpha > 0) {
                const SDL_Rect pixel{x, y, 1, 1};
                SDL_UnionRect(&ink.bounds, &pixel, &ink.bounds);
                ink.amount += alpha;
                row_has_ink = true;
            }
        }
        ink.bands += row_has_ink && !row_before_had_ink ? 1 : 0;
        row_before_had_ink = row_has_ink;
    }
    return ink;
}

/// What a bitmap shows, wherever in it: the pixels within the rectangle around its ink.
Pixels ink_pixels(const graphics::Bitmap& bitmap) {
    const SDL_Rect bounds = ink_of(bitmap).bounds;
    Pixels pixels;
    for (int y = bounds.y; y < bounds.y + bounds.h; ++y) {
        pixels.insert(pixels.end(), bitmap.pixel(bounds.x, y), bitmap.pixel(bounds.x, y) + bounds.w);
    }
    return pixels;
}

/// The rectangle around the ink of each line of a text in capitals, whose lines are parted by rows without
/// ink.
std::vector<SDL_Rect> lines_of(const graphics::Bitmap& bitmap) {
    std::vector<SDL_Rect> lines;
    bool row_before_had_ink = false;
    for (int y = 0; y < bitmap.height(); ++y) {
        bool row_has_ink = false;
        for (int x = 0; x < bitmap.width(); ++x) {
            if (*bitmap.pixel(x, y) >> 24 > 0) {
                if (!row_has_ink && !row_before_had_ink) {
                    lines.push_back({x, y, 1, 1});
                }
                const SDL_Rect pixel{x, y, 1, 1};
                SDL_UnionRect(&lines.back(), &pixel, &lines.back());
                row_has_ink = true;
            }
        }
        row_before_had_ink = row_has_ink;
    }
    return lines;
}

TEST(Typesetter, BreaksLinesAtSpacesElseAfterSlashesElseBetweenCharacters) {
    // Each character as wide as the next, a UTF-8 sequence too.
    const graphics::Measure characters = [](std::string_view text) {
        return static_cast<int>(
            std::ranges::count_if(text, [](unsigned char byte) { return (byte & 0xC0) != 0x80; }));
    };
    using Lines = std::vector<std::string_view>;
    for (const auto& [text, width, lines] : std::vector<std::tuple<std::string_view, int, Lines>>{
             {"Der Ordner", 20, {"Der Ordner"}},
             {"ein zwei  drei", 9, {"ein zwei", "drei"}},
             {"Der Ordner /home/spieler/.local/share/plenvik",
              15,
              {"Der Ordner", "/home/spieler/", ".local/share/", "plenvik"}},
             {"/home/karlheinzrummenigge/x", 10, {"/home/", "karlheinzr", "ummenigge/", "x"}},
             {"/home/karl-heinz-rummenigge/x", 12, {"/home/karl-", "heinz-", "rummenigge/x"}},
             {"ÄÖÜäöüß", 3, {"ÄÖÜ", "äöü", "ß"}},
             {"文件夹😀游戏", 2, {"文件", "夹😀", "游戏"}},
             {"❤\uFE0F❤\uFE0F", 1, {"❤\uFE0F", "❤\uFE0F"}},
             {"Lücke", 0, {"L", "ü", "c", "k", "e"}},
             // A hyphen with a mark set on it is one character.
             {"abc-\u0338def", 5, {"abc-\u0338", "def"}},
             {"  Der Ordner", 6, {"Der", "Ordner"}},
             {"   ", 10, {}},
             {"", 10, {}},
         }) {
        EXPECT_EQ(graphics::break_lines(text, width, characters), lines) << text << " in " << width;
    }
}

TEST(Typesetter, WrapsAFolderWithoutSpacesWholeWithinItsBox) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    constexpr graphics::TextStyle wrapped{.box = {0, 0, 480, 100}, .size = 18, .wraps = true};
    // Room for all of a folder far longer than any text from the network.
    constexpr graphics::TextStyle tall{.box = {0, 0, 480, 300}, .size = 18, .wraps = true};
    // As wide as the whole folder on one line, so that both are set at the same size.
    constexpr graphics::TextStyle one_line{.box = {0, 0, 6000, 100}, .size = 18};
    const std::string user = "karl-theodor-maria-nikolaus-johann-jacob-philipp-franz-joseph-sylvester";
    std::string deep_home = "/home";
    for (int depth = 0; depth < 4; ++depth) {
        deep_home.append("/").append(user);
    }
    for (const auto& [style, folder] : std::vector<std::pair<const graphics::TextStyle*, std::string>>{
             {&wrapped, "/home/" + user + "-freiherr-von-und-zu-spessart-und-odenwald/.local/share/plenvik"},
             {&wrapped, "/home/" + user + "/文件夹/游戏/普兰维克的存档/.local/share/plenvik"},
             {&tall, deep_home + "/.local/share/plenvik"}}) {
        const graphics::Bitmap lines = typesetter.set({style, folder});
        const Ink ink = ink_of(lines);
        const SDL_Rect inside{1, 1, lines.width() - 2, lines.height() - 2};
        EXPECT_TRUE(lies_within(ink.bounds, inside)) << "cut at the edge of the box: " << folder;
        EXPECT_GE(ink.bands, 2) << folder;
        EXPECT_NEAR(ink.amount / ink_of(typesetter.set({&one_line, folder})).amount, 1, 0.03)
            << "not all of it is shown: " << folder;
        EXPECT_TRUE(pixels_of(lines) != pixels_of(typesetter.set({style, folder + "/x"})))
            << "its end is cut off: " << folder;
    }
}

TEST(Typesetter, DrawsWhatTheGamesFontsLackFromAFallbackFont) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    for (const graphics::Font font : {graphics::Font::text, graphics::Font::display}) {
        for (const bool wraps : {false, true}) {
            const graphics::TextStyle style{.box = {0, 0, 200, 40}, .font = font, .size = 18, .wraps = wraps};
            // A character of a private plane, which no font has.
            const graphics::Bitmap missing = typesetter.set({&style, "\U0010FFFD"});
            for (const char* character : {"中", "か", "カ", "한", "😀", "🎰", "📁", "❤", "ש", "م", "न", "ส"}) {
                const graphics::Bitmap drawn = typesetter.set({&style, character});
                EXPECT_GT(ink_of(drawn).amount, 0) << character;
                EXPECT_TRUE(pixels_of(drawn) != pixels_of(missing)) << character << " is drawn as missing";
            }
            // Signs that a script shares with others, here a comma and a full stop, go with the word before.
            for (const auto& [word, sign] : {std::pair{"محمد", "،"}, {"नमस्ते", "।"}}) {
                EXPECT_TRUE(pixels_of(typesetter.set({&style, std::string(word) + sign})) !=
                            pixels_of(typesetter.set({&style, std::string(word) + "\U0010FFFD"})))
                    << sign << " is drawn as missing after " << word;
            }
        }
    }
}

TEST(Typesetter, DrawsEachCharacterAsAReaderSeesItWithOneFont) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    constexpr graphics::TextStyle text{.box = {0, 0, 200, 40}, .size = 18};
    constexpr graphics::TextStyle display{
        .box = {0, 0, 200, 40}, .font = graphics::Font::display, .size = 18};
    // Each has a part that both faces have, and so is drawn alike by either only if no part of it comes from
    // the face: a keycap, a Chinese character with an accent, and a family of three joined emoji.
    for (const char* character : {"1\uFE0F\u20E3", "中\u0301", "👨\u200D👩\u200D👧"}) {
        EXPECT_TRUE(ink_pixels(typesetter.set({&text, character})) ==
                    ink_pixels(typesetter.set({&display, character})))
            << character << " is drawn in part by the face";
    }
}

TEST(Typesetter, DrawsEachByteThatIsNotUtf8AsOneSignWrappedOrNot) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    // Broken bytes: a stray one, an overlong slash, an overlong one of three bytes, half of a surrogate pair,
    // a code beyond Unicode, and a character cut short before a space.
    for (const auto& [broken, bytes] : std::vector<std::pair<std::string, std::size_t>>{
             {"\xFF", 1},
             {"\xC0\xAF", 2},
             {"\xE0\x80\xAF", 3},
             {"\xED\xA0\x80", 3},
             {"\xF4\x90\x80\x80", 4},
             {"\xE2\x82", 2},
         }) {
        std::string signs;
        for (std::size_t i = 0; i < bytes; ++i) {
            signs += "\uFFFD";
        }
        for (const bool wraps : {false, true}) {
            const graphics::TextStyle style{.box = {0, 0, 480, 82}, .size = 18, .wraps = wraps};
            EXPECT_TRUE(pixels_of(typesetter.set({&style, "abc" + broken + " end"})) ==
                        pixels_of(typesetter.set({&style, "abc" + signs + " end"})))
                << testing::PrintToString(broken) << (wraps ? ", wrapped," : "") << " is not drawn as "
                << bytes << " signs";
        }
    }
}

/// How far right of the middle of its ink the ink of a bitmap weighs, as a share of the ink's width.
double lean_of(const graphics::Bitmap& bitmap) {
    const Ink ink = ink_of(bitmap);
    double moment = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            moment += (x + 0.5) * static_cast<double>(*bitmap.pixel(x, y) >> 24);
        }
    }
    return (moment / ink.amount - ink.bounds.x - ink.bounds.w / 2.0) / ink.bounds.w;
}

/// Whether a column within the ink of a bitmap is wholly clear.
bool has_gap(const graphics::Bitmap& bitmap) {
    const SDL_Rect bounds = ink_of(bitmap).bounds;
    for (int x = bounds.x; x < bounds.x + bounds.w; ++x) {
        bool clear = true;
        for (int y = 0; y < bitmap.height() && clear; ++y) {
            clear = *bitmap.pixel(x, y) >> 24 == 0;
        }
        if (clear) {
            return true;
        }
    }
    return false;
}

TEST(Typesetter, SetsEachScriptAsItsReadersWriteIt) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    constexpr graphics::TextStyle style{.box = {0, 0, 400, 40}, .size = 18};
    // A narrow letter and a wide word, in the order in which they are read: the wide part stands left where
    // the text runs from right to left.
    for (const auto& [text, wide_part_left] : std::vector<std::pair<std::string, bool>>{
             {"וששש", true},
             {"ו שששש", true},
             {"שששש ו", false},
             {"ו Wolfgang", true},
             {"Wolfgang ו", true},
             {"م مممممم", true},
             {"ו 12345678", true},
         }) {
        EXPECT_EQ(lean_of(typesetter.set({&style, text})) < 0, wide_part_left) << text;
    }
    // Arabic letters join one another.
    EXPECT_FALSE(has_gap(typesetter.set({&style, "ببببب"}))) << "the letters stand apart";
    // A consonant, its killer stroke and the next consonant make one sign, narrower than the two side by
    // side.
    EXPECT_LT(ink_of(typesetter.set({&style, "क्ष"})).bounds.w,
              0.8 * ink_of(typesetter.set({&style, "कष"})).bounds.w)
        << "not joined";
}

TEST(Typesetter, CentresEveryLineOfAWrappedTextAndBeginsItWithItsFirstWord) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    constexpr graphics::TextStyle style{.box = {0, 0, 300, 200}, .size = 18, .wraps = true};
    // Set by the face alone, with a character that only a fallback font has, and with a folder too wide for a
    // line of its own.
    for (const std::string text :
         {"DER HINWEIS BLEIBT HIER STEHEN BIS ZUM OK", "DER HINWEIS 中 BLEIBT HIER STEHEN BIS ZUM OK",
          "DER ORDNER /HOME/KARL/DATEN/SPIELE/PLENVIK/STAND BLEIBT"}) {
        const graphics::Bitmap lines = typesetter.set({&style, text});
        const std::vector<SDL_Rect> found = lines_of(lines);
        EXPECT_GE(found.size(), 2) << text;
        for (const SDL_Rect& line : found) {
            // Letters leave unlike room on their two sides.
            EXPECT_NEAR(line.x, lines.width() - line.x - line.w, 8) << "a line is not centred: " << text;
        }
        // More spaces than a line holds.
        EXPECT_TRUE(pixels_of(typesetter.set({&style, std::string(100, ' ') + text})) == pixels_of(lines))
            << "leading spaces move it: " << text;
    }
}

TEST(Typesetter, KeepsTheBeginningOfALineTooWideForItsBoxOnTheSideWhereItsReadersBegin) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    constexpr graphics::TextStyle narrow{.box = {0, 0, 60, 20}, .size = 18, .align = graphics::Align::left};
    // Each too wide for the box at the smallest size, yet not cut short before it is set; and another letter
    // of its script.
    for (const auto& [text, other] : std::vector<std::pair<std::string, std::string>>{
             {"Wolfgang Amadeus Mozart Prag", "x"},
             {"שלום עולם שלום עולם עולם", "ק"},
             {"مرحبا مرحبا مرحبا مرحبا", "ك"},
         }) {
        const Pixels drawn = pixels_of(typesetter.set({&narrow, text}));
        EXPECT_TRUE(drawn != pixels_of(typesetter.set({&narrow, other + text})))
            << text << ": its beginning is cut off";
        EXPECT_TRUE(drawn == pixels_of(typesetter.set({&narrow, text + other})))
            << text << ": its end is shown";
    }
}

TEST(Typesetter, BreaksANameTooWideForItsLineAfterASlashThatFits) {
    graphics::Typesetter typesetter(asset_dir / "fonts");
    constexpr graphics::TextStyle one_line{.box = {0, 0, 6000, 100}, .size = 18};
    const std::string name = "/HOME/WOLFGANGAMADEUSMOZART/";
    // A line a little wider than the name, in a box tall enough for the text at its full size.
    const graphics::TextStyle style{
        .box = {0, 0, ink_of(typesetter.set({&one_line, name})).bounds.w / 2.0 + 8, 300},
        .size = 18,
        .wraps = true};
    const graphics::Bitmap lines = typesetter.set({&style, "DER ORDNER " + name + "SALZBURG"});
    const std::vector<SDL_Rect> found = lines_of(lines);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[1].w, ink_of(typesetter.set({&one_line, name})).bounds.w)
        << "the name is broken elsewhere";
}

TEST(Typesetter, ReadsTheFallbackFontsOnlyOnceATextNeedsThem) {
    const TempFolder copy;
    std::filesystem::copy(asset_dir / "fonts", copy.path());
    graphics::Typesetter unneeded(copy.path());
    graphics::Typesetter needed(copy.path());
    graphics::Typesetter reading_all(copy.path());
    constexpr graphics::TextStyle style{.box = {0, 0, 200, 40}, .size = 18};
    constexpr graphics::TextStyle wrapped{.box = {0, 0, 200, 40}, .size = 18, .wraps = true};
    for (const graphics::TextStyle* each : {&style, &wrapped}) {
        unneeded.set({each, "Jürgen-\u0338 / Ordner Ä\u0301 \xFF"});
    }
    const graphics::Bitmap chinese = needed.set({&style, "中"});
    // What the other fallback fonts have, and signs that the scripts with a font of their own share with
    // others.
    needed.set({&style, "😀 ❤ 12 । ،"});
    const std::vector<std::string> letters{"ש", "م", "न", "ส"};
    std::vector<Pixels> from_their_fonts;
    from_their_fonts.reserve(letters.size());
    for (const std::string& letter : letters) {
        from_their_fonts.push_back(pixels_of(reading_all.set({&style, letter})));
    }
    for (const char* font :
         {"hebrew.ttf", "arabic.ttf", "devanagari.ttf", "thai.ttf", "cjk.ttf", "symbols.ttf"}) {
        std::filesystem::remove(copy.path() / font);
    }
    EXPECT_TRUE(pixels_of(needed.set({&style, "中"})) == pixels_of(chinese)) << "it is not kept once read";
    EXPECT_TRUE(pixels_of(unneeded.set({&style, "中"})) == pixels_of(unneeded.set({&style, "\U0010FFFD"})))
        << "it was read before a text needed it";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_TRUE(pixels_of(needed.set({&style, letters[i]})) != from_their_fonts[i])
            << "the font for " << letters[i] << " was read for another script";
    }
}

/// The number at a place of a font's bytes, which are big-endian.
std::uint32_t number_at(const std::string& bytes, std::size_t at, std::size_t length) {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < length; ++i) {
        number = number << 8 | static_cast<unsigned char>(bytes.at(at + i));
    }
    return number;
}

/// Where the table that ends last ends, by the font's list of its tables.
std::size_t end_of_tables(const std::string& font) {
    std::size_t end = 0;
    for (std::size_t table = 0; table < number_at(font, 4, 2); ++table) {
        const std::size_t entry = 12 + 16 * table;
        end = std::max<std::size_t>(end, number_at(font, entry + 8, 4) + number_at(font, entry + 12, 4));
    }
    return end;
}

TEST(Typesetter, TakesAFallbackFontOfEitherKindAtStartOnlyIfEachOfItsTablesLiesWithinIt) {
    const TempFolder copy;
    std::filesystem::copy(asset_dir / "fonts", copy.path());
    const std::filesystem::path fallback = copy.path() / "symbols.ttf";
    const std::string whole = read_file(fallback);
    std::string no_table = whole;
    no_table[4] = no_table[5] = '\0';
    for (const auto& [case_name, bytes, taken] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"whole", whole, true},
             // Outlines in the compact format rather than TrueType's.
             {"OpenType with CFF", read_file(asset_dir / "fonts/display.otf"), true},
             // Each table begins within the file, and none is as long as the file.
             {"cut short inside its last table", whole.substr(0, end_of_tables(whole) - 1), false},
             {"a list of no table", no_table, false},
         }) {
        write_file(fallback, bytes);
        const auto start = [&] { const graphics::Typesetter typesetter(copy.path()); };
        if (taken) {
            EXPECT_NO_THROW(start()) << case_name;
        } else {
            EXPECT_THAT(start, testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("symbols.ttf")))
                << case_name;
        }
    }
}

TEST(StageRenderer, NamesAMissingOrBrokenFileBeforeAnythingIsDrawn) {
    using Damage = std::function<void(const std::filesystem::path&)>;
    const Damage removed = [](const auto& file) { std::filesystem::remove(file); };
    const Damage emptied = [](const auto& file) { write_file(file, ""); };
    const Damage halved = [](const auto& file) { resize_file(file, file_size(file) / 2); };
    const Damage bit_flipped = [](const auto& file) {
        std::string bytes = read_file(file);
        bytes[bytes.size() / 2] ^= 1;
        write_file(file, bytes);
    };
    const TempFolder copy;
    for (const char* folder : {"pictures", "fonts"}) {
        std::filesystem::copy(asset_dir / folder, copy.path() / folder);
    }
    Offscreen output(1, 1);
    for (const auto& [name, damage] : std::vector<std::pair<std::string, Damage>>{
             {"pictures/gewinn_1_titan.png", removed},
             {"pictures/gewinn_1_titan.png", halved},
             {"pictures/bg.png", bit_flipped},
             {"pictures/bg.png", emptied},
             {"pictures/index.txt", removed},
             {"pictures/index.txt", halved},
             {"fonts/text.ttf", removed},
             {"fonts/text.ttf", halved},
             {"fonts/display.otf", emptied},
             {"fonts/display.otf", bit_flipped},
             {"fonts/cjk.ttf", removed},
             {"fonts/symbols.ttf", halved},
             {"fonts/arabic.ttf", removed},
             {"fonts/thai.ttf", emptied},
         }) {
        damage(copy.path() / name);
        EXPECT_THAT([&] { const StageRenderer renderer(output.renderer(), copy.path()); },
                    testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(name)));
        write_file(copy.path() / name, read_file(asset_dir / name));
    }
}

}  // namespace
}  // namespace plenvik
