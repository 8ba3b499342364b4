#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "assets/geometry.h"

/// The names and places of the pictures that come in families. A lamp's lit twin has the lamp's name
/// followed by `lit_suffix`.
namespace plenvik::layout {

inline constexpr std::string_view lit_suffix = "_on";

// Ladders

struct RungPlates {
    std::string_view plate;
    int x;
    std::string_view green_plate = {};  ///< Only the special-game rungs have one.
};

/// From the zero lamp (rung 0) up to rung 15.
using ColumnPlates = std::array<RungPlates, 16>;

inline constexpr ColumnPlates left_plates{{
    {"aussp_00", 0},
    {"aussp_30", 0},
    {"aussp_50", 0},
    {"aussp_100", 0},
    {"aussp_200", 0},
    {"aussp_ausspielung", 0},
    {"aussp_3_red", 0, "aussp_3_green"},
    {"aussp_6_red", 0, "aussp_6_green"},
    {"aussp_12_red", 0, "aussp_12_green"},
    {"aussp_25_red", 0, "aussp_25_green"},
    {"aussp_stern_links", 0},
    {"aussp_1_titan", 0},
    {"aussp_2_titan", 0},
    {"aussp_3_titan", 0},
    {"aussp_4_titan", 13},
    {"aussp_5_titan", 40},
}};

inline constexpr ColumnPlates right_plates{{
    {"aussp_00", 480},
    {"aussp_20", 480},
    {"aussp_40", 480},
    {"aussp_80", 480},
    {"aussp_160", 480},
    {"aussp_ausspielung", 480},
    {"aussp_2_red", 480, "aussp_2_green"},
    {"aussp_5_red", 480, "aussp_5_green"},
    {"aussp_10_red", 480, "aussp_10_green"},
    {"aussp_20_red", 480, "aussp_20_green_r"},
    {"aussp_stern_rechts", 480},
    {"aussp_20_green", 480},
    {"aussp_30_green", 480},
    {"aussp_40_green", 480},
    {"aussp_5_latinum", 467},
    {"aussp_10_latinum", 440},
}};

constexpr int rung_y(int rung) {
    return rung == 0 ? 645 : 605 - 37 * (rung - 1);
}

// Stars (star 1 nearest the middle) and bonus arrows (arrow 1 lowest)

inline constexpr std::array<Point, 5> left_stars{
    {{265, 350}, {235, 350}, {205, 350}, {175, 350}, {145, 350}}};
inline constexpr std::array<Point, 5> right_stars{
    {{319, 350}, {349, 350}, {379, 350}, {409, 350}, {439, 350}}};

inline constexpr std::array<Point, 3> left_arrows{{{0, 410}, {0, 370}, {0, 330}}};
inline constexpr std::array<Point, 3> right_arrows{{{586, 410}, {586, 370}, {586, 330}}};

// Logos

inline constexpr auto logos =
    std::to_array<std::string_view>({"logo", "logo_on", "logo_blue", "logo_red", "logo_green"});
inline constexpr Point logo_place{230, 40};

// Stone fields, row by row

constexpr std::array<Point, 9> stone_places(int left) {
    constexpr std::array rows{424, 473, 524};
    std::array<Point, 9> places;
    for (int cell = 0; cell < 9; ++cell) {
        places.at(cell) = {left + 58 * (cell % 3), rows.at(cell / 3)};
    }
    return places;
}

// Reels

inline constexpr auto symbol_codes =
    std::to_array<std::string_view>({"lat", "x", "20", "30", "40", "50", "80", "100", "160", "200"});
inline constexpr std::string_view symbol_prefix = "w_";

/// For each reel its spinning pictures: outside a series, in a red one, in a jumbo one.
inline constexpr std::array<std::array<std::string_view, 3>, 3> spinning_reels{{
    {"bg_walzen_1", "bg_walzen_1_red", "bg_walzen_1_green"},
    {"bg_walzen_2", "bg_walzen_2_red", "bg_walzen_2_green"},
    {"bg_walzen_3", "bg_walzen_3_red", "bg_walzen_3_green"},
}};

inline constexpr Point reel_panel_place{128, 185};

/// The reels lie low in the stacking list: the panel, the nine symbols from the index after it, and
/// their lit twins.
inline constexpr int reel_panel_index = 10;
inline constexpr int first_symbol_index = 11;
inline constexpr int first_lit_symbol_index = 21;

constexpr Point spinning_reel_place(int reel) {
    return {170 + 100 * reel, 190};
}

constexpr Point symbol_place(int reel, int row) {
    constexpr std::array rows{210, 247, 287};
    return {178 + 100 * reel, rows.at(row)};
}

// Blue games

inline constexpr Point wall_place{146, 590};

inline constexpr auto crates = std::to_array<std::string_view>(
    {"_kiste_fragezeichen_1", "_kiste_fragezeichen_2", "_kiste_fragezeichen_3", "_kiste_fragezeichen_4"});
inline constexpr auto crate_children =
    std::to_array<std::string_view>({"kiste_1", "kiste_2", "kiste_3", "kiste_4"});

constexpr Point crate_place(int crate) {
    return {146 + 90 * crate, 570};
}

inline constexpr auto prizes =
    std::to_array<std::string_view>({"gewinn_100_coins", "gewinn_1_star", "gewinn_10s", "gewinn_20s",
                                     "gewinn_20j", "gewinn_2_lat", "gewinn_1_titan"});

constexpr Point prize_place(int crate) {
    return crate_place(crate) - Point{20, 0};
}

// Digits

struct DigitSet {
    std::string_view prefix;
    std::string_view suffix = {};
};

inline constexpr DigitSet red_digits{"sonder_", "_red"};
inline constexpr DigitSet green_digits{"display_zahlen_green_"};
inline constexpr DigitSet xe_digits{"display_xe_zahlen_"};
inline constexpr DigitSet latinum_digits{"display_latinum_zahlen_"};
inline constexpr DigitSet coin_digits{"gs_"};
inline constexpr DigitSet hundredths_digits{"y"};

/// Where the special-games counter shows a number of one digit.
inline constexpr Point special_games_units{292, 93};

// Main menu and windows

struct MenuButton {
    std::string_view picture;
    std::string_view child;
    Point place;
};

inline constexpr std::array<MenuButton, 5> menu_buttons{{
    {"menu_btn_spielstart", "btn_spielstart", {117, 100}},
    {"menu_btn_rl", "btn_rangliste", {117, 210}},
    {"menu_btn_lat_tit", "btn_lat_tit", {117, 320}},
    {"menu_btn_einstellungen", "btn_einstellungen", {117, 430}},
    {"menu_btn_beenden", "btn_beenden", {117, 540}},
}};

/// How far a slider's head travels, for 0 to 100 percent.
inline constexpr int slider_travel = 200;

inline constexpr int leaderboard_rows = 12;
/// 0xRRGGBB of a row's cells, and of the player's own row. A cell that nothing has coloured yet has the
/// first.
inline constexpr std::uint32_t leaderboard_row_colour = 0x2E2219;
inline constexpr std::uint32_t leaderboard_own_row_colour = 0x008000;

}  // namespace plenvik::layout
