/*
 * Each fake implements one platform interface in memory and leaves its state public, so a test
 * sets what the machine will get and reads back what it did. FakePlatform bundles them and hands
 * them out through platform(). No callback runs by itself: a timer's waits for fire(), an HTTP
 * reply for a call of the stored handler.
 */
#pragma once

#include <deque>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

/// A platform that only notes what it is asked, for the tests and the replay driver.
namespace plenvik {

struct FakeSound final : Sound {
    void play(std::string_view cue, double) override { log.push_back("play " + std::string(cue)); }
    void stop_all() override { log.emplace_back("stop"); }
    void set_gain(double new_gain) override { gain = new_gain; }

    std::vector<std::string> log;
    double gain = 1;
};

struct FakeStore final : Store {
    Record load() override { return record; }

    void flush(const Record& new_record) override {
        record = new_record;
        ++flushes;
    }

    // Copies the record and leaves it in place, so load still returns it. Entry i of taken_of_kept
    // belongs to entry i of kept_aside.
    void keep_aside(Taken taken) override {
        kept_aside.push_back(record);
        taken_of_kept.push_back(taken);
    }
    bool saves() const override { return saving; }

    Record record;
    int flushes = 0;
    // Changes only what saves() reports; flush stores and counts even while this is false.
    bool saving = true;
    std::vector<Record> kept_aside;
    std::vector<Taken> taken_of_kept;  ///< How much of each record kept aside the machine took.
};

struct FakeHttp final : Http {
    struct Request {
        std::string url;
        ReplyHandler reply;
    };

    void get(const std::string& url, ReplyHandler on_reply) override {
        requests.push_back({url, std::move(on_reply)});
    }

    std::vector<Request> requests;
};

/// Gives the queued numbers. After them it throws, unless it has been given a generator to go on with.
struct FakeRandom final : Random {
    double next() override {
        if (!queue.empty()) {
            const double number = queue.front();
            queue.pop_front();
            return number;
        }
        if (!generator) {
            throw std::runtime_error("no random number is left");
        }
        // The generator yields 32 bits, so the result is at least 0 and below 1: 2147483648
        // becomes 0.5.
        return static_cast<double>((*generator)()) * 0x1p-32;
    }

    std::deque<double> queue;
    std::optional<std::mt19937> generator;
};

struct FakeTimer final : Timer {
    void start(std::chrono::milliseconds new_period, std::function<void()> new_on_time) override {
        period = new_period;
        on_time = std::move(new_on_time);
    }

    void stop() override { on_time = nullptr; }

    // Runs the callback at once, whatever the period; does nothing before start or after stop.
    void fire() const {
        if (on_time) {
            on_time();
        }
    }

    std::chrono::milliseconds period{};
    std::function<void()> on_time;
};

struct FakeHost final : Host {
    void set_scaling(Scaling new_scaling) override { scaling = new_scaling; }
    void quit() override { quit_asked = true; }

    Scaling scaling = Scaling::show_all;
    bool quit_asked = false;
};

// Cabinet inherits these fakes, so they are built before its Automat and destroyed after it.
struct FakePlatform {
    Platform platform() { return {sound, store, http, random, timer, host}; }

    FakeSound sound;
    FakeStore store;
    FakeHttp http;
    FakeRandom random;
    FakeTimer timer;
    FakeHost host;
};

}  // namespace plenvik
