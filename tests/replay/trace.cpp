/*
 * Turns the state of the stage and the fake platform into lines of text, one for each difference
 * since the last report. Trace remembers what it saw last and compares it with what it sees now,
 * in a fixed order: sounds, requests, pictures, texts, stored keys, ends. Sounds are taken out of
 * the platform's log as they are printed; the rest is told apart by counters, flags and copies.
 */
#include "replay/trace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

#include "shell/zahltext.h"

namespace plenvik {
namespace {

std::string printed(const StoredValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? '"' + *text + '"' : dezimal(std::get<double>(value));
}

std::string printed(std::optional<std::uint32_t> colour) {
    if (!colour) {
        return "off";
    }
    // Six digits and the terminating null: 0x00FF80 prints as 00FF80.
    std::array<char, 7> hex{};
    std::snprintf(hex.data(), hex.size(), "%06X", *colour);
    return hex.data();
}

}  // namespace

void Trace::report(const Stage& stage, FakePlatform& platform) {
    for (const std::string& sound : std::exchange(platform.sound.log, {})) {
        out_ << sound << '\n';
    }
    report_requests(platform.http);
    report_pictures(stage);
    for (const PicturePtr& picture : stage.pictures()) {
        report_texts(*picture);
    }
    report_record(platform.store);
    report_ends(platform);
}

void Trace::report_pictures(const Stage& stage) {
    std::set<Sighting> now;
    for (const PicturePtr& picture : stage.pictures()) {
        if (in_view(picture->place)) {
            now.emplace(picture->kind().name, picture->place.x, picture->place.y);
        }
    }
    // Hides come before shows: a picture moved from 10 20 to 12 20 prints a hide at 10 20, then a
    // show at 12 20.
    report_missing("hide", in_view_, now);
    report_missing("show", now, in_view_);
    in_view_ = std::move(now);
}

void Trace::report_missing(std::string_view verb, const std::set<Sighting>& from,
                           const std::set<Sighting>& in) {
    std::vector<Sighting> missing;
    std::ranges::set_difference(from, in, std::back_inserter(missing));
    for (const auto& [name, x, y] : missing) {
        out_ << verb << ' ' << name << ' ' << x << ' ' << y << '\n';
    }
}

void Trace::report_texts(const Picture& picture) {
    for (const TextField& field : picture.text_fields()) {
        // A field is known by its address and starts as a default TextField, so at first sight
        // only what differs from that default is printed.
        TextField& known = fields_[&field];
        if (known.text != field.text) {
            known.text = field.text;
            out_ << "text " << field.name << ' ' << field.text << '\n';
        }
        if (known.background != field.background) {
            known.background = field.background;
            out_ << "background " << field.name << ' ' << printed(field.background) << '\n';
        }
    }
    for (const Picture& child : picture.children()) {
        report_texts(child);
    }
}

void Trace::report_requests(const FakeHttp& http) {
    for (; requests_ < http.requests.size(); ++requests_) {
        out_ << "get " << http.requests[requests_].url << '\n';
    }
}

/// Only the ends, since every trace would show the timer's start.
void Trace::report_ends(const FakePlatform& platform) {
    // exchange stores the new state and yields the old one, and the right side of && reads the
    // member after that, so only a change from running to stopped prints.
    if (std::exchange(timer_running_, platform.timer.on_time != nullptr) && !timer_running_) {
        out_ << "stop-timer\n";
    }
    if (!std::exchange(quit_asked_, platform.host.quit_asked) && quit_asked_) {
        out_ << "quit\n";
    }
}

void Trace::report_record(const FakeStore& store) {
    if (std::exchange(flushes_, store.flushes) == store.flushes) {
        return;
    }
    for (const auto& [key, value] : store.record) {
        // A key that has left the record prints nothing.
        if (const auto known = record_.find(key); known == record_.end() || known->second != value) {
            out_ << "save " << key << ' ' << printed(value) << '\n';
        }
    }
    record_ = store.record;
}

}  // namespace plenvik
