#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automat/automat.h"
#include "shell/automat_zustand.h"
#include "support/fake_platform.h"

namespace plenvik {

/// Where a player taps.
namespace spot {

inline constexpr Point risk_left{65, 745};
inline constexpr Point risk_right{545, 745};
inline constexpr Point stop{225, 745};
inline constexpr Point autostart{385, 745};
inline constexpr Point menu{40, 22};

inline constexpr Point start{305, 145};
inline constexpr Point leaderboard{305, 255};
inline constexpr Point info{305, 365};
inline constexpr Point settings{305, 475};
inline constexpr Point quit{305, 585};

inline constexpr Point close{555, 135};
inline constexpr Point title_music{305, 205};
inline constexpr Point draw_music{305, 295};
inline constexpr Point full_screen{170, 665};
inline constexpr Point restart{440, 665};

constexpr Point crate(int number) {
    return {80 + 90 * number, 615};
}

}  // namespace spot

/// Random numbers that decide a gamble at any payout rate.
inline constexpr double winning_draw = 0.5;
inline constexpr double losing_draw = 0.0;

/// The real machine on the fake platform, with a hand to play it. Time passes only when it is told to.
struct Cabinet : FakePlatform {
    explicit Cabinet(Record stored = {}, unsigned seed = 1) {
        store.record = std::move(stored);
        random.generator.emplace(seed);
    }

    int next_step() const { return ablauf.naechster_schritt().nummer; }

    Cabinet& takte(int count) {
        for (int i = 0; i < count; ++i) {
            automat.takt();
        }
        return *this;
    }

    /// Runs at least one takt, until `step` is the next one; returns the takte that took.
    int run_to(Schritt step) {
        constexpr int patience = 5000;
        for (int count = 1; count <= patience; ++count) {
            automat.takt();
            if (ablauf.naechster_schritt() == step) {
                return count;
            }
        }
        throw std::runtime_error("step " + std::to_string(step.nummer) + " is not reached");
    }

    /// Starts up, and waits for the main menu to stand.
    Cabinet& boot() { return takte(43); }

    /// Starts up, leaves the menu and sits through the intro.
    Cabinet& boot_into_game() {
        boot().tap(spot::start).run_to(einstieg::vollbild_show);
        run_to(einstieg::leerlauf);
        run_to(einstieg::leerlauf);
        sound.log.clear();
        return *this;
    }

    /// Enters a routine as a running game would.
    Cabinet& enter(Schritt step, int risiko_vorgabe = 0) {
        z.start_game = true;
        z.risiko_vorgabe = risiko_vorgabe;
        ablauf.gehe_zu(step);
        return *this;
    }

    Cabinet& tap(Point point) {
        automat.press(point);
        automat.release(point);
        return *this;
    }

    /// Taps a button of the main menu and waits for its window to open.
    Cabinet& open(Point button) { return tap(button).takte(10); }

    Cabinet& draws(std::initializer_list<double> numbers) {
        random.queue.insert(random.queue.end(), numbers);
        return *this;
    }

    /// The places at which pictures of that library name are in view.
    std::vector<Point> sightings(std::string_view name) const {
        std::vector<Point> places;
        for (const PicturePtr& picture : z.stage.pictures()) {
            if (picture->kind().name == name && in_view(picture->place)) {
                places.push_back(picture->place);
            }
        }
        return places;
    }

    bool shows(std::string_view name) const { return !sightings(name).empty(); }

    long played(const std::string& cue) const { return std::ranges::count(sound.log, "play " + cue); }

    double stored(const std::string& key) const { return std::get<double>(store.record.at(key)); }

    const std::string& wall_text() const { return z.wall->child("mb").text_field("mauer_text").text; }

    Automat automat{platform()};
    AutomatZustand& z = automat.zustand();
    Ablauf& ablauf = automat.ablauf();
};

/// A stored game with these keys; the others load as their defaults.
inline Record stored_game(Record keys) {
    keys.emplace("logo_view", 0.0);
    return keys;
}

constexpr double masked(double value) {
    return value + 7193;
}

}  // namespace plenvik
