#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "stage/stage.h"
#include "support/fake_platform.h"

namespace plenvik {

/// Prints what the platform has seen since the last report: sounds, pictures, texts and stored keys.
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

    std::ostream& out_;
    std::set<Sighting> in_view_;
    std::map<const TextField*, std::string> texts_;
    Record record_;
    int flushes_ = 0;
};

}  // namespace plenvik
