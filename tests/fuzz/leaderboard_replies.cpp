// The machine's leaderboard client, given the input as the service's replies: its lines, one to each request
// in turn, the first of which asks for an id. A reply of odd length also turns the page.

#include <cstdint>
#include <string_view>

#include "shell/automat_zustand.h"
#include "support/cabinet.h"

namespace plenvik {
namespace {

constexpr int most_replies = 8;

/// Runs until the machine has sent a request that is not yet answered, for as long as it would take to
/// resend.
bool await_request(Cabinet& cabinet, std::size_t answered) {
    for (int takt = 0; takt < 13 && cabinet.http.requests.size() <= answered; ++takt) {
        cabinet.takte(1);
    }
    return cabinet.http.requests.size() > answered;
}

}  // namespace
}  // namespace plenvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plenvik;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Cabinet cabinet;
    cabinet.boot().tap(spot::leaderboard);
    for (int reply = 0; reply < most_replies && !input.empty() && await_request(cabinet, reply); ++reply) {
        const std::string_view body = input.substr(0, input.find('\n'));
        input.remove_prefix(std::min(body.size() + 1, input.size()));
        cabinet.http.requests.back().reply(body);
        cabinet.takte(3);
        if (body.size() % 2 == 1) {
            cabinet.tap(cabinet.z.windows_rang->child("rl_rechts").place + Point{10, 10});
        }
    }
    return 0;
}
