#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reads the two replies of the leaderboard service. A reply that is not good in every way gives nothing.
namespace plenvik {

/// The id is stored and sent with every request, so a reply must not be able to make it huge.
inline constexpr std::size_t laengste_kundenid = 64;

/// The player's name on the board is made from the id.
inline constexpr std::string_view namens_vorsatz = "Android";
inline constexpr std::size_t laengster_name = namens_vorsatz.size() + laengste_kundenid;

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
