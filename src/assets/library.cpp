/*
 * Builds the machine's table of pictures once and finds entries in it by name. The add functions
 * append their groups to one vector; make_library runs them, sorts the result and drops repeated
 * names. The first call of library_pictures triggers this build, and library_picture then searches
 * the sorted table by halving. lit_name, symbol_name and digit_name compose family names from the
 * parts in layout.h, and the add functions use them too, so that the entries and later lookups
 * follow one spelling.
 */
#include "assets/library.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace plenvik {
namespace {

using Library = std::vector<LibraryPicture>;

// Leaves the other members at their defaults: one step, no tap box, no children. Each name is
// copied into its entry, so the views need to live only until the call returns.
void add_stills(Library& library, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        library.push_back({.name = std::string(name)});
    }
}

void add_lamp(Library& library, std::string_view name) {
    // lit_name returns a temporary string and the list holds just a view of it. The temporary
    // lives until the end of this statement, by which time add_stills has copied it.
    add_stills(library, {name, lit_name(name)});
}

void add_control(Library& library, std::string_view name, Box tap_box) {
    library.push_back({.name = std::string(name), .tap_box = tap_box});
}

/// What lies on the stage before start-up. The four drivers show nothing; they only carry a program.
void add_stage_artwork(Library& library) {
    add_stills(library, {"backdrop"});
    library.push_back({.name = "version", .text_fields = {"ver_text"}});
    library.push_back({.name = "gewinne_blinken_3", .steps = 4});
    library.push_back({.name = "risiko_automatik_2", .steps = 4});
    library.push_back({.name = "titan_blinkend_4", .steps = 4});
    library.push_back({.name = "volume_1"});
}

void add_cabinet(Library& library) {
    add_stills(library, {"bg", "display_coins", "display_latinum", "display_xe", "spiel_latinum_linien",
                         "pfeil_stern_links", "pfeil_stern_rechts", "warte_ende"});
    for (const std::string_view logo : layout::logos) {
        // The list already spells out logo_on, so logos go in as stills; add_lamp would add a
        // second logo_on and names such as logo_blue_on.
        add_stills(library, {logo});
    }
    for (const std::string_view lamp :
         {"stern_klein", "spiel_latinum_icon", "spiel_xe_icon", "bonuspfeil_links", "bonuspfeil_rechts"}) {
        add_lamp(library, lamp);
    }
    library.push_back({.name = "display_titan_big", .text_fields = {"tit"}});
    library.push_back({.name = "display_latinum_big", .text_fields = {"lat"}});
    library.push_back({.name = "lat_plus", .steps = 44});
    library.push_back({.name = "tit_plus", .steps = 44});
    library.push_back({.name = "_fenster_klein_200s", .steps = 60});
    library.push_back({.name = "_fenster_klein_miss", .steps = 60});
}

void add_buttons(Library& library) {
    // The outer picture carries the steps; the tap box sits on the child, which is added below
    // under the library name given here.
    library.push_back({.name = "_button_rsk", .steps = 8, .children = {{"btn_rsk", "btn_rsk"}}});
    library.push_back({.name = "_button_stp", .steps = 8, .children = {{"btn_stp", "btn_stp"}}});
    library.push_back({.name = "_button_aut", .steps = 20, .children = {{"btn_aut", "btn_aut"}}});
    library.push_back({.name = "_button_set", .children = {{"btn_set", "btn_set"}}});
    add_control(library, "btn_rsk", {0, 0, 90, 90});
    add_control(library, "btn_stp", {-20, 0, 110, 90});
    add_control(library, "btn_aut", {-20, 0, 110, 90});
    add_control(library, "btn_set", {0, 0, 120, 44});
}

void add_ladders(Library& library) {
    for (const layout::ColumnPlates& column : {layout::left_plates, layout::right_plates}) {
        for (const layout::RungPlates& rung : column) {
            add_lamp(library, rung.plate);
            // Only rungs 6 to 9 have a green plate. Without this test the others would add an
            // entry with an empty name and one named _on.
            if (!rung.green_plate.empty()) {
                add_lamp(library, rung.green_plate);
            }
        }
    }
}

void add_reels(Library& library) {
    add_stills(library, {"walzenpanel_black"});
    library.push_back({.name = "w_rahmen", .steps = 24});
    for (const std::string_view code : layout::symbol_codes) {
        add_lamp(library, symbol_name(code));
    }
    for (const auto& looks : layout::spinning_reels) {
        for (const std::string_view name : looks) {
            library.push_back({.name = std::string(name), .steps = 8});
        }
    }
    library.push_back({.name = "_plenvikwand", .steps = 93});
    library.push_back({.name = "_punkte_anzeigen", .steps = 20, .children = {{"tt", "punkte_text"}}});
    library.push_back({.name = "punkte_text", .text_fields = {"rv"}});
}

void add_digits(Library& library) {
    for (const layout::DigitSet set :
         {layout::red_digits, layout::green_digits, layout::xe_digits, layout::latinum_digits,
          layout::coin_digits, layout::hundredths_digits}) {
        for (int digit = 0; digit <= 9; ++digit) {
            add_stills(library, {digit_name(set, digit)});
        }
    }
}

void add_blue_games(Library& library) {
    library.push_back({.name = "_mauer", .steps = 24, .children = {{"mb", "mauer_tafel"}}});
    library.push_back({.name = "mauer_tafel", .text_fields = {"mauer_text_black", "mauer_text"}});
    for (std::size_t crate = 0; crate < layout::crates.size(); ++crate) {
        // Children run from bottom to top, so the plasma lies beneath the crate. All four crates
        // share the library picture _kiste_1 and its tap box; only the child's own name, kiste_1
        // to kiste_4, differs.
        library.push_back(
            {.name = std::string(layout::crates[crate]),
             .steps = 48,
             .children = {{"plasma1", "plasma_wind"}, {layout::crate_children[crate], "_kiste_1"}}});
    }
    library.push_back({.name = "plasma_wind", .steps = 48});
    add_control(library, "_kiste_1", {-12, 0, 72, 90});
    for (const std::string_view prize : layout::prizes) {
        library.push_back({.name = std::string(prize), .steps = 30});
    }
    library.push_back({.name = "_finger", .steps = 60});
}

void add_menu(Library& library) {
    for (const char* name : {"bg_menu_android", "bg_menu"}) {
        library.push_back({.name = name, .steps = 20, .tap_box = stage_box, .deaf_steps = {18, 19}});
    }
    for (const layout::MenuButton& button : layout::menu_buttons) {
        // The boxes are 90 high and the buttons stand 110 apart, which leaves a gap of 20 pixels:
        // the first box ends before y 190, the next begins at 210.
        library.push_back({.name = std::string(button.picture),
                           .steps = 16,
                           .tap_box = Box{0, 0, 376, 90},
                           .deaf_steps = {1, 2},
                           .children = {{button.child, button.child}}});
        add_stills(library, {button.child});
    }
    add_stills(library, {"_bitte_warten", "_daten_gespeichert", "_daten_nicht_gespeichert"});
}

// The window gets no tap box of its own, so taps land on its children. The deaf steps 1 and 2
// silence those children as well.
LibraryPicture window(std::string name, std::vector<LibraryChild> children) {
    return {.name = std::move(name), .steps = 14, .deaf_steps = {1, 2}, .children = std::move(children)};
}

void add_small_windows(Library& library) {
    constexpr Box background{0, 0, 570, 615};
    // Goes last in each child list below, so that it lies above the background, whose box would
    // otherwise cover it: 510 + 50 is still within the width of 570.
    constexpr LibraryChild close{"rss_close", "xx", {510, 10}};
    for (const char* name : {"_fenster_einstellungen_android", "_fenster_einstellungen"}) {
        library.push_back(window(name, {{"fenster_bg", "fenster_einstellungen"},
                                        {"slider", "slider", {300, 310}},
                                        {"slider2", "slider", {300, 440}},
                                        {"rss_full_screen", "full_screen", {30, 540}},
                                        {"rss_restart", "restart", {300, 540}},
                                        close}));
    }
    for (const char* name :
         {"_fenster_lat_tit", "_fenster_beenden", "_fenster_beenden_ungespeichert", "_fenster_rl_lokal"}) {
        library.push_back(window(name, {{"fenster_bg", "fenster_info"}, close}));
    }
    add_control(library, "fenster_einstellungen", background);
    add_control(library, "fenster_info", background);
    add_control(library, "xx", {0, 0, 50, 50});
    add_control(library, "full_screen", {0, 0, 240, 56});
    add_control(library, "restart", {0, 0, 240, 56});
    for (const char* toggle :
         {"_sound_titel_ein", "_sound_titel_aus", "_sound_risiko_ein", "_sound_risiko_aus"}) {
        add_control(library, toggle, {0, 0, 510, 70});
    }
    library.push_back({.name = "slider", .children = {{"head", "slider_head"}}});
    // The box is centred on the head's origin: x runs from -36 to 35, y from -26 to 25.
    library.push_back({.name = "slider_head", .tap_box = Box{-36, -26, 72, 52}, .text_fields = {"txtTF"}});
}

void add_leaderboard_window(Library& library) {
    LibraryPicture board = window("_fenster_rangliste", {{"fenster_bg", "menu_fenster_rangliste"},
                                                         {"rl_links", "rangliste_pfeil_links", {30, 715}},
                                                         {"rl_rechts", "rangliste_pfeil_rechts", {490, 715}},
                                                         {"rss_close", "xx", {540, 20}}});
    board.text_fields = {"ra"};
    for (int row = 1; row <= layout::leaderboard_rows; ++row) {
        for (const char column : {'r', 'n', 'c'}) {
            // A char plus a std::string joins text, so row 1 gives r1, n1 and c1. Twelve rows make
            // 36 fields after ra.
            board.text_fields.push_back(column + std::to_string(row));
        }
    }
    library.push_back(std::move(board));
    add_control(library, "menu_fenster_rangliste", stage_box);
    add_control(library, "rangliste_pfeil_links", {0, 0, 90, 60});
    add_control(library, "rangliste_pfeil_rechts", {0, 0, 90, 60});
}

/// Sorted by name. The two ladders share some plates, so each name is kept once.
Library make_library() {
    Library library;
    // The order of this list does not matter, as the table is sorted afterwards. Where two
    // functions add the same name, the entries must be alike, because the sort does not settle
    // which of them is kept.
    for (const auto add : {add_stage_artwork, add_cabinet, add_buttons, add_ladders, add_reels, add_digits,
                           add_blue_games, add_menu, add_small_windows, add_leaderboard_window}) {
        add(library);
    }
    // Sorting has to come first: std::unique removes only neighbouring duplicates, and the search
    // in library_picture relies on the same order.
    std::sort(library.begin(), library.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    const auto same_name = [](const auto& a, const auto& b) { return a.name == b.name; };
    library.erase(std::unique(library.begin(), library.end(), same_name), library.end());
    return library;
}

}  // namespace

std::span<const LibraryPicture> library_pictures() {
    // Built at the first call and constant from then on, so spans and references into it stay
    // valid for the rest of the program's normal run.
    static const Library library = make_library();
    return library;
}

const LibraryPicture& library_picture(std::string_view name) {
    const auto library = library_pictures();
    const auto found = std::partition_point(library.begin(), library.end(),
                                            [name](const auto& picture) { return picture.name < name; });
    // The search stops at the first name that is not less than the wanted one. For an unknown name
    // that is the end or the next greater name, so both are tested, the end first because it must
    // not be dereferenced.
    if (found == library.end() || found->name != name) {
        throw std::logic_error("the library has no picture named " + std::string(name));
    }
    return *found;
}

std::string lit_name(std::string_view lamp) {
    return std::string(lamp).append(layout::lit_suffix);
}

std::string symbol_name(std::string_view code) {
    return std::string(layout::symbol_prefix).append(code);
}

std::string digit_name(layout::DigitSet set, int digit) {
    // Digit 7 of red_digits gives sonder_7_red; a set without a suffix, such as coin_digits, gives
    // gs_7.
    return std::string(set.prefix).append(std::to_string(digit)).append(set.suffix);
}

}  // namespace plenvik
