#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "stage/stage.h"
#include "support/fake_platform.h"

namespace plenvik {

/// Prints what the platform has seen since the last report: sounds, requests, pictures, texts, stored keys,
/// and the end of the display timer and of the app.
class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}

    void report(const Stage& stage, FakePlatform& platform);

private:
    using Sighting = std::tuple<std::string_view, int, int>;

    void report_pictures(const Stage& stage);
    void report_missing(std::string_view verb, const std::set<Sighting>& from, const std::set<Sighting>& in);
    void report_texts(const Picture& picture);
    void report_record(const FakeStore& store);
    void report_requests(const FakeHttp& http);
    void report_ends(const FakePlatform& platform);

    std::ostream& out_;
    std::set<Sighting> in_view_;
    std::map<const TextField*, TextField> fields_;
    Record record_;
    int flushes_ = 0;
    std::size_t requests_ = 0;
    bool timer_running_ = false;
    bool quit_asked_ = false;
};

}  // namespace plenvik
