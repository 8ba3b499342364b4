#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "assets/layout.h"
#include "desktop/graphics/looks.h"
#include "desktop/graphics/motion.h"

namespace plenvik::graphics {
namespace {

using std::numbers::pi;

/// The sprites of the light effects, in one colour.
struct Glitter {
    std::string_view spark;
    std::string_view ring;
};

constexpr Glitter gold{"spark_gold", "ring_gold"};
constexpr Glitter blue{"spark_blue", "ring_blue"};
constexpr Glitter violet{"spark_violet", "ring_violet"};

/// Numbers from 0 to 1 that look random and spread evenly.
double scatter(int index) {
    return std::fmod(index * std::numbers::phi, 1.0);
}

/// From 0 up to 1 and down again, once in each `period`.
double beat(double time, double period) {
    return 0.5 - 0.5 * std::cos(2 * pi * time / period);
}

/// Which way the sparks of a burst fly: all round, or only to one side, away from a wall on the other.
enum class Spray { round, rightwards, leftwards };

/// Sparks that fly outwards from the pen and die. Nothing shows at a progress of 0 or 1.
void burst(const Pen& pen, Glitter glitter, double progress, double reach_x, double reach_y,
           Spray spray = Spray::round) {
    constexpr int sparks = 16;
    const Pen glowing = pen.faded(swell(progress, 0, 0.1, 0.6, 1));
    for (int spark = 0; spark < sparks; ++spark) {
        const double angle = 2 * pi * spark / sparks;
        const double distance = (0.35 + 0.65 * ease_out(progress)) * (0.55 + 0.45 * scatter(spark));
        const double across = std::cos(angle) * distance * reach_x;
        const double side = spray == Spray::round ? across : std::abs(across);
        glowing.moved(spray == Spray::leftwards ? -side : side, std::sin(angle) * distance * reach_y)
            .zoomed(0.45 + 0.55 * scatter(3 * spark))
            .sprite(glitter.spark);
    }
}

/// A ring that widens and fades. Nothing shows at a progress of 0 or 1.
void shock_wave(const Pen& pen, Glitter glitter, double progress) {
    pen.faded(swell(progress, 0, 0.15, 0.3, 1)).zoomed(0.85 + 0.55 * ease_out(progress)).sprite(glitter.ring);
}

/// The pen for something that springs up during the first `takte` of its picture.
Pen popping(const Pen& pen, double time, double takte) {
    const double progress = ramp(time, 1, 1 + takte);
    return pen.faded(ramp(progress, 0, 0.4)).zoomed(0.4 + 0.6 * overshoot(progress));
}

/// The emblem springs up just above its dial's rim, rises into the room clear of the logo and the top rungs,
/// hovers there, and shrinks back onto the rim as step 38 credits the points. Nothing cuts it or its sparks:
/// it never comes down onto the dial's face.
Look points_award(Glitter glitter) {
    return [=](const Pen& pen, const Subject& award) {
        const double time = award.time();
        const Pen dial = pen.moved(40, 33);
        const Pen waves = dial.zoomed(0.8);
        for (const double start : {3, 14, 25}) {
            shock_wave(waves, glitter, ramp(time, start, start + 11));
        }
        const double risen = ease_out(ramp(time, 3, 9)) - ease_in(ramp(time, 33, 38));
        const Pen emblem = dial.moved(0, -43 - 6 * risen - 2 * beat(time, 12));
        burst(emblem, glitter, ramp(time, 6, 22), 40, 12);
        emblem.faded(swell(time, 3, 5, 35, 38)).zoomed(0.6 + 0.4 * risen).sprite(award.name());
        // Where the emblem went down, not over the total that has just changed.
        shock_wave(waves, glitter, ramp(time, 37, 44));
        burst(dial.moved(0, -34), glitter, ramp(time, 37, 44), 40, 14);
    };
}

/// Closes over the reel window from a slit across its middle and opens again, sparkling all over meanwhile;
/// fading or zooming so large a sprite would cost far more.
Look notice(Glitter glitter) {
    return [=](const Pen& pen, const Subject& subject) {
        constexpr Area window{-171, -77, 342, 154};
        const double time = subject.time();
        const Pen centre = pen.moved(285, 75);
        const double half_height = -window.y * ease_out(swell(time, 1, 6, 55, 60));
        const Pen shown = centre.clipped({window.x, -half_height, window.width, 2 * half_height});
        shown.sprite(subject.name());
        // Turn by turn a burst in each quarter, beside the lettering, so the sparkle goes round the notice.
        // All of them come while the notice is wide open, and stay inside it.
        for (int turn = 0; turn < 8; ++turn) {
            const double x = (turn % 2 == 0 ? -1 : 1) * (108 + 19 * scatter(turn));
            const double y = turn % 4 < 2 ? -40 - 7 * scatter(turn + 8) : 32 + 15 * scatter(turn + 8);
            const double start = 6 + 5 * turn;
            burst(shown.moved(x, y), glitter, ramp(time, start, start + 14), 30, 16);
        }
    };
}

/// The reels stay free at first, to show the symbols that won, with the title in the room between the dials
/// above them. Then a honeycomb closes over the reels, its words show while it is closed, and its gem flies
/// to the Xe counter, where the count-up is about to begin.
void xe_award(const Pen& pen, const Subject& effect) {
    const double time = effect.time();
    const Pen title = pen.moved(205, 46);
    burst(title, violet, ramp(time, 3, 22), 64, 20);
    popping(title, time, 6).faded(1 - ramp(time, 86, 92)).sprite("xe_banner");

    const Pen reels = pen.moved(205, 145);
    const double half_width = 171 * ease_in_out(swell(time, 28, 36, 72, 80));
    reels.clipped({-half_width, -77, 2 * half_width, 154}).sprite("xe_honeycomb");
    // The words stand near the honeycomb's sides, where its edge would cut them into stray letters.
    reels.faded(swell(time, 36, 40, 68, 72)).sprite("xe_ways");
    for (const double start : {36, 52}) {
        burst(reels, violet, ramp(time, start, start + 18), 150, 66);
    }

    const double flown = ease_in_out(ramp(time, 74, 86));
    const double size = overshoot(ramp(time, 30, 38)) * (0.94 + 0.06 * beat(time, 8)) * (1 - 0.75 * flown);
    const Pen gem = reels.moved(93 * flown, 140 * flown);
    gem.faded(1 - ramp(time, 85, 88)).zoomed(size).sprite("xe_gem");
    shock_wave(gem, violet, ramp(time, 85, 93));
    burst(gem, violet, ramp(time, 85, 93), 70, 50);
}

/// Springs up in the room between the dials and fades away where it stands, so the caption above stays clear.
void points_popup(const Pen& pen, const Subject& popup) {
    const double leaving = ramp(popup.time(), 16, 20);
    const Pen centre =
        popping(pen.moved(75, 36), popup.time(), 2).faded(1 - leaving).zoomed(1 - 0.1 * leaving);
    centre.sprite(popup.name());
    popup.draw_children(centre);
}

void popup_points(const Pen& pen, const Subject& subject) {
    static constexpr TextStyle points{
        .box = {-48, -4, 96, 16}, .font = Font::display, .size = 17, .colour = 0xFFD75E};
    pen.text(points, subject.text("rv"));
}

/// The wall sinks into the floor of its bay.
void wall(const Pen& pen, const Subject& subject) {
    constexpr Area bay{-20, -18, 358, 110};
    const double sunk = ease_in_out(swell(subject.time(), 5, 14, 15, 25));
    const Pen sliding = pen.clipped(bay).moved(0, bay.height * sunk);
    sliding.sprite(subject.name());
    subject.draw_children(sliding);
}

void wall_board(const Pen& pen, const Subject& board) {
    constexpr Area box{14, 12, 290, 64};
    static constexpr TextStyle shadow{.box = box, .size = 19, .colour = 0x000000, .wraps = true};
    static constexpr TextStyle face{.box = box, .size = 19, .colour = 0xFFF3D0, .wraps = true};
    pen.sprite(board.name());
    pen.moved(1, 1.5).text(shadow, board.text("mauer_text_black"));
    pen.text(face, board.text("mauer_text"));
}

constexpr Point crate_centre{24, 57};
constexpr int crate_floor = 90;

/// The box takes shape from the floor up, inside its plasma, which then dies down to a shimmer.
void crate(const Pen& pen, const Subject& subject) {
    const double time = subject.time();
    const Picture& plasma = subject.picture.child("plasma1");
    const Picture& box = subject.picture.children().back();
    const double height = 92 * ramp(time, 10, 34);
    subject.draw_child(pen.faded(ramp(time, 1, 7) - 0.6 * ramp(time, 36, 47)), plasma);
    subject.draw_child(pen.clipped({-20, crate_floor + 12 - height, 88, height}).faded(ramp(time, 6, 38)),
                       box);
    burst(pen.moved(crate_centre.x, crate_centre.y), blue, ramp(time, 35, 47), 52, 56);
}

void crate_box(const Pen& pen, const Subject& box) {
    pressable(pen, box.picture).moved(crate_centre.x, crate_centre.y).sprite(box.name());
}

/// A beam with rings and sparks that rise through it. Every period divides the 48 steps of its loop.
void plasma(const Pen& pen, const Subject& subject) {
    const double time = subject.time();
    const Pen floor = pen.moved(crate_centre.x, crate_floor);
    floor.faded(0.7 + 0.3 * beat(time, 6)).sprite("plasma_beam");
    const auto rising = [&floor](double x, double lifetimes) {
        const double age = std::fmod(lifetimes, 1.0);
        return floor.moved(x, -88 * age).faded(swell(age, 0, 0.15, 0.7, 1));
    };
    for (int ring = 0; ring < 3; ++ring) {
        rising(0, time / 16 + ring / 3.0).sprite("plasma_ring");
    }
    for (int spark = 0; spark < 7; ++spark) {
        rising(10 * spark - 30, time / 12 + scatter(spark)).zoomed(0.5).sprite(blue.spark);
    }
}

/// The bay behind the wall, as the cabinet draws it.
constexpr Area crate_bay{135, 571, 340, 112};
constexpr Point prize_centre{44, 54};

/// Springs up where the crate stood, as large as the crate, and sparkles inside the bay: beside an outer
/// crate the sparks spray away from the ladder.
void prize(const Pen& pen, const Subject& subject) {
    constexpr double spark_radius = 14;
    const double time = subject.time();
    const Pen centre = pen.moved(prize_centre.x, prize_centre.y);
    const Point middle = subject.picture.place + prize_centre;
    const double left = middle.x - crate_bay.x - spark_radius;
    const double right = crate_bay.right() - middle.x - spark_radius;
    const double reach_y = std::min(middle.y - crate_bay.y, crate_bay.bottom() - middle.y) - spark_radius;
    const auto spray = [&](double reach_x) {
        return left < reach_x ? Spray::rightwards : right < reach_x ? Spray::leftwards : Spray::round;
    };
    shock_wave(centre.zoomed(0.5), gold, ramp(time, 1, 12));
    burst(centre, gold, ramp(time, 13, 30), 80, reach_y, spray(80));
    popping(centre, time, 7).sprite(subject.name());
    burst(centre, gold, ramp(time, 1, 17), 100, reach_y, spray(100));
}

/// How far the prize of the chosen crate has sprung up: from 0, while no crate is chosen, to 1.
double chosen(const Subject& subject) {
    for (const PicturePtr& picture : subject.stage.pictures()) {
        if (in_view(picture->place) &&
            std::ranges::find(layout::prizes, picture->kind().name) != layout::prizes.end()) {
            return ramp(Subject{subject.stage, *picture, subject.fraction}.time(), 1, 4);
        }
    }
    return 0;
}

/// Taps on each crate in turn, from right to left, until one is chosen.
void finger(const Pen& pen, const Subject& subject) {
    constexpr double takte_per_crate = 13;
    const double time = subject.time();
    const Pen shown = pen.faded(swell(time, 1, 4, 55, 60) * (1 - chosen(subject)));
    double x = -12;
    for (int passed = 1; passed <= 3; ++passed) {
        const double arrival = 3 + passed * takte_per_crate;
        x -= 90 * ease_in_out(ramp(time, arrival - 4, arrival + 3));
    }
    const double push = beat(time - 2, takte_per_crate);
    shown.moved(-150, -44).sprite("finger_hint");
    shown.moved(x, 24 - 12 * push).zoomed(1 - 0.12 * push).sprite(subject.name());
}

}  // namespace

void add_feature_looks(Looks& looks) {
    looks["lat_plus"] = points_award(gold);
    looks["tit_plus"] = points_award(blue);
    looks["_fenster_klein_miss"] = notice(gold);
    looks["_fenster_klein_200s"] = notice(blue);
    looks["_plenvikwand"] = xe_award;
    looks["_punkte_anzeigen"] = points_popup;
    looks["punkte_text"] = popup_points;
    looks["_mauer"] = wall;
    looks["mauer_tafel"] = wall_board;
    looks["_kiste_1"] = crate_box;
    looks["plasma_wind"] = plasma;
    looks["_finger"] = finger;
    for (const std::string_view name : layout::crates) {
        looks.emplace(name, crate);
    }
    for (const std::string_view name : layout::prizes) {
        looks.emplace(name, prize);
    }
}

}  // namespace plenvik::graphics
