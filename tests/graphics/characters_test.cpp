#include "desktop/graphics/characters.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace plenvik {
namespace {

/// Fonts as the game has them: the face has Latin and its accents, joiners and the sign for a broken byte,
/// the first stand-in Chinese, and the second nearly everything.
bool provides(std::size_t font, char32_t code) {
    const bool cjk = code >= U'\u4E00' && code <= U'\u9FFF';
    switch (font) {
        case 0:
            return code < U'\u0370' || code == U'\u200D' || code == U'\uFFFD';
        case 1:
            return cjk;
        default:
            return code != U'\U0010FFFD';
    }
}

TEST(Characters, EndWhereAReaderSeesThemEndAndABrokenByteLeavesNothingBehindIt) {
    for (const auto& [text, ends] : std::vector<std::tuple<std::string_view, std::vector<std::size_t>>>{
             // A flag is two letters of a region, and the letters pair up from the start of a run of them.
             {"\U0001F1E9\U0001F1EA", {8}},
             {"\U0001F1E9\U0001F1EA\xFF\U0001F1E9\U0001F1EA", {8, 9, 17}},
             // A joiner joins an emoji to the emoji after it, and only that.
             {"\U0001F468\u200D\U0001F469", {11}},
             {"\U0001F468\u200D\xFF\U0001F469", {7, 8, 12}},
             {"\U0001F468\u200D\xFF"
              "a\U0001F469",
              {7, 8, 9, 13}},
             {"e\u0301\xFF\u0301", {3, 4, 6}},
             {"", {}},
         }) {
        EXPECT_EQ(graphics::cluster_ends(text), ends) << testing::PrintToString(std::string(text));
    }
}

TEST(Characters, AreEachDrawnWholeByOneFontAndTheStandInsAreAskedOnlyForWhatTheFaceLacks) {
    // Each run as its font and its length in bytes.
    using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
    for (const auto& [text, runs] : std::vector<std::tuple<std::string_view, Runs>>{
             {"Der Ordner /home/jürgen-\u0338x", {{0, 28}}},
             {"\xFF\xC3(", {{0, 3}}},
             // A keycap: the digit, the selector of the emoji's look and the cap, which only one font has.
             {"Nr. 1\uFE0F\u20E3!", {{0, 4}, {2, 7}, {0, 1}}},
             // The face has the accent, but only the last font has both.
             {"中\u0301", {{2, 5}}},
             {"文件夹中", {{1, 12}}},
             // The joiners go with their parts, which the face lacks, though it has joiners.
             {"a👨\u200D👩\u200D👧b", {{0, 1}, {2, 18}, {0, 1}}},
             // A stand-in keeps what it has too, so that a text is not cut into more runs than it needs.
             {"😀中", {{2, 7}}},
             // What no font has stays with the run before.
             {"x\U0010FFFD中\U0010FFFD", {{0, 5}, {1, 7}}},
             // A joiner alone is never seen, and needs no font.
             {"\u200D中\u200D", {{0, 3}, {1, 6}}},
         }) {
        std::set<std::size_t> asked;
        const auto runs_of =
            graphics::font_runs(text, 3, [&](std::size_t font, std::span<const char32_t> codes) {
                asked.insert(font);
                return std::ranges::all_of(codes, [font](char32_t code) { return provides(font, code); });
            });
        Runs found;
        for (const graphics::FontRun& run : runs_of) {
            found.emplace_back(run.font, run.end - run.begin);
        }
        EXPECT_EQ(found, runs) << text;
        const bool face_only = runs.size() == 1 && runs.front().first == 0;
        EXPECT_EQ(asked == std::set<std::size_t>{0}, face_only) << text;
    }
}

TEST(Characters, TakeTheLevelsOfTheBidirectionalAlgorithmWhateverTheFirstLetter) {
    for (const auto& [text, levels] : std::vector<std::tuple<std::string_view, std::vector<int>>>{
             {"ab", {0, 0}},
             {"שלום", {1, 1, 1, 1}},
             // Numbers read from left to right within right-to-left letters, and so does a Latin word.
             {"אב 12", {1, 1, 1, 2, 2}},
             {"ab אב", {0, 0, 0, 1, 1}},
             {"אב ab", {1, 1, 1, 2, 2}},
             {"مرحبا", {1, 1, 1, 1, 1}},
             // A mark takes the level of its letter, and a bracket's pair the level of what it encloses.
             {"אָ(ב)", {1, 1, 1, 1, 1}},
             {"", {}},
         }) {
        EXPECT_EQ(graphics::bidi_levels(graphics::code_points(text)), levels) << text;
    }
}

TEST(Characters, AreSetInTheOrderOfTheirReadersRunByRun) {
    for (const auto& [levels, order] : std::vector<std::tuple<std::vector<int>, std::vector<std::size_t>>>{
             {{0, 0, 0}, {0, 1, 2}},
             {{1, 1, 1}, {2, 1, 0}},
             // A number within right-to-left words stays in its own order.
             {{1, 1, 2, 1}, {3, 2, 1, 0}},
             {{0, 1, 1, 0}, {0, 2, 1, 3}},
             {{1, 2, 2, 1, 2}, {4, 3, 1, 2, 0}},
             {{2, 2}, {0, 1}},
             {{}, {}},
         }) {
        EXPECT_EQ(graphics::visual_order(levels), order) << testing::PrintToString(levels);
    }
}

}  // namespace
}  // namespace plenvik
