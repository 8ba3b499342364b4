#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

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

/// Whether a display shows a number: some picture of its digit set is in view.
bool shows_number(const Stage& stage, layout::DigitSet digits) {
    return std::ranges::any_of(stage.pictures(), [&](const PicturePtr& picture) {
        const std::string_view name = picture->kind().name;
        return in_view(picture->place) && name.size() == digits.prefix.size() + 1 + digits.suffix.size() &&
               name.starts_with(digits.prefix) && name.ends_with(digits.suffix) &&
               std::isdigit(static_cast<unsigned char>(name[digits.prefix.size()]));
    });
}

/// The comma is a segment of the credit's hundredths: it goes as dark as the unlit segments when they blink
/// off.
void credit_housing(const Pen& pen, const Subject& housing) {
    constexpr double unlit = 0.1;
    pen.sprite(housing.name());
    pen.faded(shows_number(housing.stage, layout::hundredths_digits) ? 1 : unlit).sprite("decimal_comma");
}

/// Each digit of the special-games counter brings its own unlit segments, because the counter moves its
/// places to centre the number. A count of 0 shows no digit, and so the unlit units place.
void cabinet_background(const Pen& pen, const Subject& background) {
    pen.sprite(background.name());
    if (!shows_number(background.stage, layout::red_digits) &&
        !shows_number(background.stage, layout::green_digits)) {
        pen.moved(layout::special_games_units.x, layout::special_games_units.y).sprite("sonder_unlit");
    }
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
    looks["bg"] = cabinet_background;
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
