// plenvik-replay: runs the machine on the fake platform by a script on standard input, and prints what
// the platform sees. The script and the trace are described in docs/architecture.md.

#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "automat/automat.h"
#include "replay/trace.h"
#include "shell/ablauf.h"
#include "shell/zahltext.h"
#include "support/fake_platform.h"

#ifdef PLENVIK_ASSET_DIR
#include "desktop/graphics/screenshot.h"
#endif

namespace plenvik {
namespace {

// Splits at the first blank only, so a quoted text after it keeps its own blanks. Without a blank
// the whole text is the first word and the rest is empty. Both views point into the argument and
// live no longer than it.
std::pair<std::string_view, std::string_view> first_word_and_rest(std::string_view text) {
    const std::size_t blank = text.find(' ');
    return {text.substr(0, blank), blank == std::string_view::npos ? "" : text.substr(blank + 1)};
}

// The lower bound is allowed and the upper one is not: for random, 0 passes and 1 is refused.
double number(std::string_view text, double least = -1e300, double beyond = 1e300) {
    const std::optional<double> value = lies_zahl(text);
    if (!value || *value < least || *value >= beyond) {
        throw std::runtime_error("bad number");
    }
    return *value;
}

int coordinate(std::string_view text) {
    // The bounds keep the cast within the range of int; a fraction is cut off, so 12.9 becomes 12.
    return static_cast<int>(number(text, -1e9, 1e9));
}

StoredValue stored_value(std::string_view text) {
    // Quotes make a text even of digits: "47" in quotes is a string, a bare 47 a number. The
    // length check keeps a single quote mark from serving as both ends.
    if (text.size() >= 2 && text.starts_with('"') && text.ends_with('"')) {
        return std::string(text.substr(1, text.size() - 2));
    }
    return number(text);
}

class Replay {
public:
    void run(std::string_view line) {
        const auto [command, arguments] = first_word_and_rest(line);
        const auto [first, second] = first_word_and_rest(arguments);
        if (command == "record") {
            fake_.store.record[std::string(first)] = stored_value(second);
        } else if (command == "random") {
            fake_.random.queue.push_back(number(arguments, 0, 1));
        } else if (command == "tap") {
            tap({coordinate(first), coordinate(second)});
        } else if (line == "takt") {
            // Commands without arguments are compared with the whole line, so anything after the
            // word makes them unknown.
            automat_.takt();
            report("step " + std::to_string(automat_.ablauf().letzter_schritt().nummer));
        } else if (line == "timer") {
            fake_.timer.fire();
            report("timer");
        } else if (command == "http") {
            oldest_request().reply(arguments);
            report("http");
        } else if (line == "http-fail") {
            // Only marks the request as dealt with; the machine is told nothing, and the next http
            // line goes to the request after it.
            oldest_request();
            report("http-fail");
#ifdef PLENVIK_ASSET_DIR
        } else if (command == "shot") {
            save_screenshot(automat_.stage(), PLENVIK_ASSET_DIR, arguments);
#endif
        } else if (!line.empty()) {
            throw std::runtime_error("unknown command");
        }
    }

private:
    /// Takes the oldest request that has had neither a reply nor a failure; each gets one or the other.
    FakeHttp::Request& oldest_request() {
        // answered_ is both the count of requests dealt with and the index of the next one.
        if (answered_ == fake_.http.requests.size()) {
            throw std::runtime_error("no request is waiting");
        }
        return fake_.http.requests[answered_++];
    }

    void tap(Point point) {
        automat_.press(point);
        automat_.release(point);
        report("tap");
    }

    void report(const std::string& heading) {
        std::cout << heading << '\n';
        trace_.report(automat_.stage(), fake_);
    }

    // Must come before automat_, which is built from its platform.
    FakePlatform fake_;
    Automat automat_{fake_.platform()};
    Trace trace_{std::cout};
    std::size_t answered_ = 0;
};

}  // namespace
}  // namespace plenvik

int main() {
    std::ios::sync_with_stdio(false);
    // Unties input from output, so reading a line does not flush the trace each time.
    std::cin.tie(nullptr);
    std::string line;
    int line_number = 0;
    try {
        plenvik::Replay replay;
        while (std::getline(std::cin, line)) {
            ++line_number;
            replay.run(line);
        }
    } catch (const std::exception& error) {
        std::cerr << "plenvik-replay: line " << line_number << " (" << line << "): " << error.what() << '\n';
        return 2;
    }
}
