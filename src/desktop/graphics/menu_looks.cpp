#include <array>
#include <string>
#include <string_view>

#include "assets/layout.h"
#include "desktop/graphics/looks.h"
#include "desktop/graphics/motion.h"

namespace plenvik::graphics {
namespace {

/// The menu comes down over the playfield like a shutter.
void menu_background(const Pen& pen, const Subject& menu) {
    static constexpr TextStyle version_style{.box = {245, 765, 120, 22}, .size = 15, .colour = 0x8FA6D8};
    const double lowered = ease_in_out(swell(menu.time(), 1, 6, 12, 17));
    if (lowered == 1) {
        pen.wipe();
    }
    const Pen shutter = pen.moved(0, (lowered - 1) * stage_box.height);
    shutter.sprite("bg_menu");
    if (const Picture* version = menu.stage.find("version")) {
        shutter.text(version_style, version->text_field("ver_text").text);
    }
}

/// The buttons slide in from the two sides in turn, the top one first, and leave the way they came.
Look menu_button(int row) {
    return [=](const Pen& pen, const Subject& button) {
        constexpr double way = 510;
        const double time = button.time();
        const double start = 6 + 0.25 * row;
        const double away = 1 - ease_out(ramp(time, start, start + 3)) + ease_in(ramp(time, 11, 13.5));
        button.draw_children(pressable(pen, button.picture).moved((row % 2 == 0 ? -way : way) * away, 0));
    };
}

/// A window slides up from below the stage. It is at rest from step 7 to step 10, as long as the sound
/// toggles, which are pictures of their own, lie on it.
Pen sliding(const Pen& pen, const Subject& window) {
    const double open = ease_out(swell(window.time(), 2, 7, 10, 14));
    return pen.moved(0, (1 - open) * (stage_box.height + 10 - window.picture.place.y));
}

void window_panel(const Pen& pen, const Subject& /*subject*/) {
    pen.sprite("window_panel");
}

void settings_panel(const Pen& pen, const Subject& panel) {
    window_panel(pen, panel);
    pen.sprite(panel.name());
}

void settings_window(const Pen& pen, const Subject& window) {
    window.draw_children(sliding(pen, window));
}

/// These windows share one empty background, and differ in what is written on it.
void text_window(const Pen& pen, const Subject& window) {
    const Pen moving = sliding(pen, window);
    window.draw_children(moving);
    moving.sprite(window.name());
}

void key(const Pen& pen, const Subject& subject) {
    pressable(pen, subject.picture).sprite(subject.name());
}

/// The row and its words belong to the window; the toggle is only the switch.
Look toggle(std::string_view position) {
    return [=](const Pen& pen, const Subject& subject) {
        pen.zoomed(subject.picture.pressed ? 0.92 : 1, 439, 36).sprite(position);
    };
}

void slider(const Pen& pen, const Subject& subject) {
    constexpr double margin = 42;
    pen.sprite(subject.name());
    pen.clipped({-margin, -margin, margin + subject.picture.child("head").place.x, 2 * margin})
        .sprite("slider_fill");
    subject.draw_children(pen);
}

void slider_head(const Pen& pen, const Subject& head) {
    static constexpr TextStyle label{
        .box = {-28, -16, 56, 32}, .font = Font::display, .size = 21, .colour = 0x141C33};
    if (head.text("txtTF").empty()) {
        return;  // The window is opening for the first time, and has not yet put the head in its place.
    }
    const Pen held = pen.zoomed(head.picture.pressed ? 1.1 : 1);
    held.sprite(head.name());
    held.text(label, head.text("txtTF"));
}

struct Column {
    char field_prefix;
    Area cell;
    TextStyle style;
};

constexpr Column column(char field_prefix, double x, double width, Colour colour, Align align) {
    constexpr double height = 39;
    constexpr double padding = 12;
    return {
        field_prefix,
        {x, 0, width, height},
        {.box = {x + padding, 0, width - 2 * padding, height}, .size = 23, .colour = colour, .align = align}};
}

void leaderboard_row(const Pen& pen, const Picture& board, int row) {
    static constexpr std::array columns{column('r', 30, 100, 0xFFD75E, Align::centre),
                                        column('n', 134, 276, 0xFFFFFF, Align::left),
                                        column('c', 414, 166, 0xFFF3D0, Align::right)};
    for (const auto& [field_prefix, cell, style] : columns) {
        const TextField& field = board.text_field(field_prefix + std::to_string(row));
        pen.fill(cell, field.background.value_or(layout::leaderboard_row_colour));
        pen.text(style, field.text);
    }
    pen.sprite("leaderboard_row");
}

void leaderboard(const Pen& pen, const Subject& window) {
    static constexpr TextStyle own_rank{.box = {160, 85, 290, 34}, .font = Font::display, .size = 24};
    const Pen moving = sliding(pen, window);
    window.draw_children(moving);
    moving.text(own_rank, window.text("ra"));
    for (int row = 1; row <= layout::leaderboard_rows; ++row) {
        leaderboard_row(moving.moved(0, 172 + 43 * (row - 1)), window.picture, row);
    }
}

}  // namespace

void add_menu_looks(Looks& looks) {
    looks["bg_menu_android"] = looks["bg_menu"] = menu_background;
    int row = 0;
    for (const layout::MenuButton& button : layout::menu_buttons) {
        looks.emplace(button.picture, menu_button(row++));
    }
    looks["_fenster_einstellungen_android"] = looks["_fenster_einstellungen"] = settings_window;
    for (const char* name :
         {"_fenster_lat_tit", "_fenster_beenden", "_fenster_beenden_ungespeichert", "_fenster_rl_lokal"}) {
        looks[name] = text_window;
    }
    looks["_fenster_rangliste"] = leaderboard;
    looks["fenster_info"] = window_panel;
    looks["fenster_einstellungen"] = settings_panel;
    looks["_sound_titel_ein"] = looks["_sound_risiko_ein"] = toggle("switch_on");
    looks["_sound_titel_aus"] = looks["_sound_risiko_aus"] = toggle("switch_off");
    looks["slider"] = slider;
    looks["slider_head"] = slider_head;
    for (const char* name :
         {"xx", "full_screen", "restart", "rangliste_pfeil_links", "rangliste_pfeil_rechts"}) {
        looks[name] = key;
    }
}

}  // namespace plenvik::graphics
