#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reads the two replies of the leaderboard service. A reply that is not good in every way gives nothing.
namespace plenvik {

/// The texts as received, each cut to what a row can hold.
struct RanglistenZeile {
    std::string rang;
    std::string name;
    std::string latinum;
    std::string titan;
    std::string k_id;
    std::string coins;
};

struct RanglistenSeite {
    std::vector<RanglistenZeile> zeilen;  ///< At most twelve.
    std::optional<double> eigener_rang;
};

std::optional<RanglistenSeite> lies_seite(std::string_view antwort);

/// The new customer id, which is never empty.
std::optional<std::string> lies_kundenid(std::string_view antwort);

}  // namespace plenvik
