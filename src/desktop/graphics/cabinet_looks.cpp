#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "assets/layout.h"
#include "assets/library.h"
#include "desktop/graphics/looks.h"
#include "desktop/graphics/motion.h"

namespace plenvik::graphics {
namespace {

void nothing(const Pen& /*pen*/, const Subject& /*subject*/) {}

void children_only(const Pen& pen, const Subject& subject) {
    subject.draw_children(pen);
}

/// A dark button glimmers while it is held, so that even a press without effect is answered.
void lamp_key(const Pen& pen, const Subject& key) {
    if (key.picture.lit) {
        pen.sprite(lit_name(key.name()));
        return;
    }
    pen.sprite(key.name());
    if (key.picture.pressed) {
        pen.faded(0.2).sprite(lit_name(key.name()));
    }
}

Look control_button(std::string_view bezel, double centre_x) {
    return [=](const Pen& pen, const Subject& button) {
        const Pen centre = pen.moved(centre_x, 45);
        centre.sprite(bezel);
        lamp_key(button.picture.pressed ? centre.moved(0, 1).zoomed(0.92) : centre, button);
    };
}

void menu_key(const Pen& pen, const Subject& key) {
    lamp_key(pressable(pen, key.picture), key);
}

Look points_dial(std::string_view field) {
    static constexpr TextStyle points{.box = {17, 24, 46, 30}, .font = Font::display, .size = 26};
    return [=](const Pen& pen, const Subject& dial) {
        pen.sprite(dial.name());
        pen.text(points, dial.text(field));
    };
}

/// The strip passes once in each loop of the picture. Every reel starts at another symbol.
Look spinning_reel(std::string_view strip, int reel) {
    return [=](const Pen& pen, const Subject& subject) {
        constexpr Area window{-10, 8, 90, 136};
        constexpr double turn_length = 320;
        const double turns = (subject.time() - 1) / subject.picture.playhead.length() + reel * 0.375;
        const double travel = (turns - std::floor(turns)) * turn_length;
        pen.clipped(window).moved(0, window.y + travel - turn_length).sprite(strip);
        pen.sprite("reel_shade");
    };
}

/// A blind covers the reels while the menu shows, and rolls up as the game begins.
void reel_frame(const Pen& pen, const Subject& frame) {
    constexpr Area opening{6, 3, 342, 154};
    const double raised = ease_in_out(swell(frame.time(), 13, 17, 18, 23));
    pen.clipped(opening).moved(0, -opening.height * raised).sprite("reel_blind");
    pen.sprite(frame.name());
}

bool is_digit_of(std::string_view name, layout::DigitSet digits) {
    if (name.size() != digits.prefix.size() + 1 + digits.suffix.size() || !name.starts_with(digits.prefix) ||
        !name.ends_with(digits.suffix)) {
        return false;
    }
    const char digit = name[digits.prefix.size()];
    return digit >= '0' && digit <= '9';
}

/// Whether a display shows a number: some picture of its digit set is in view.
bool shows_number(const Stage& stage, layout::DigitSet digits) {
    return std::ranges::any_of(stage.pictures(), [&](const PicturePtr& picture) {
        return in_view(picture->place) && is_digit_of(picture->kind().name, digits);
    });
}

/// The comma lights with the credit's hundredths, and is as dark as the housing's unlit segments while they
/// blink off.
void credit_housing(const Pen& pen, const Subject& housing) {
    constexpr double unlit = 0.1;  // The opacity of the unlit segments in the housing's drawing.
    pen.sprite(housing.name());
    pen.faded(shows_number(housing.stage, layout::hundredths_digits) ? 1 : unlit).sprite("decimal_comma");
}

/// A counter of games moves its places to centre its number, so each digit brings its own unlit segments.
/// While it shows no number (the special games at 0, all of them under the menu) its housing shows those
/// of the units place.
Look game_counter(std::initializer_list<layout::DigitSet> digit_sets, Point units, std::string_view unlit) {
    return [=, sets = std::vector(digit_sets)](const Pen& pen, const Subject& housing) {
        pen.sprite(housing.name());
        if (std::ranges::none_of(sets,
                                 [&](layout::DigitSet set) { return shows_number(housing.stage, set); })) {
            const Point place = housing.picture.place;
            pen.moved(units.x - place.x, units.y - place.y).sprite(unlit);
        }
    };
}

}  // namespace

void add_cabinet_looks(Looks& looks) {
    // The frame is black where nothing is drawn, and the menu shows the version.
    for (const char* name :
         {"backdrop", "version", "gewinne_blinken_3", "risiko_automatik_2", "titan_blinkend_4", "volume_1"}) {
        looks[name] = nothing;
    }
    for (const char* name : {"_button_rsk", "_button_stp", "_button_aut", "_button_set"}) {
        looks[name] = children_only;
    }
    looks["btn_rsk"] = control_button("bezel_narrow", 45);
    looks["btn_stp"] = control_button("bezel_wide", 35);
    looks["btn_aut"] = control_button("bezel_wide", 35);
    looks["btn_set"] = menu_key;
    looks["display_titan_big"] = points_dial("tit");
    looks["display_latinum_big"] = points_dial("lat");
    looks["w_rahmen"] = reel_frame;
    looks["bg"] =
        game_counter({layout::red_digits, layout::green_digits}, layout::special_games_units, "sonder_unlit");
    looks["display_xe"] = game_counter({layout::xe_digits}, layout::xe_games_units, "display_xe_unlit");
    looks["display_latinum"] =
        game_counter({layout::latinum_digits}, layout::latinum_games_units, "display_latinum_unlit");
    looks["display_coins"] = credit_housing;
    int reel = 0;
    for (const auto& [plain, red, green] : layout::spinning_reels) {
        looks.emplace(plain, spinning_reel("reel_strip", reel));
        looks.emplace(red, spinning_reel("reel_strip_red", reel));
        looks.emplace(green, spinning_reel("reel_strip_green", reel));
        ++reel;
    }
}

}  // namespace plenvik::graphics
