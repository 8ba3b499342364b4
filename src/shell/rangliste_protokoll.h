#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reads the two replies of the leaderboard service. A reply that is not good in every way gives nothing.
namespace plenvik {

/// The service issues ids of twenty digits, and refuses every page request that carries another. The id is
/// stored and sent with every request, so neither a reply nor a stored game may make it longer.
inline constexpr std::size_t laengste_kundenid = 20;

/// The player's name on the board is made from the id.
inline constexpr std::string_view namens_vorsatz = "Android";
inline constexpr std::size_t laengster_name = namens_vorsatz.size() + laengste_kundenid;

/// The service ranks from 1, and gives 0 to a player that it has not ranked. No board of this game comes near
/// a billion players, and nine digits still fit the window's own-rank field.
inline constexpr double hoechster_rang = 999'999'999;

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
    std::optional<double> eigener_rang;   ///< A whole number from 0 to `hoechster_rang`.
};

std::optional<RanglistenSeite> lies_seite(std::string_view antwort);

/// The new customer id, which is always of the form below.
std::optional<std::string> lies_kundenid(std::string_view antwort);

/// Whether `text` has the form of the ids that the service issues. It refuses any other.
bool ist_kundenid(std::string_view text);

}  // namespace plenvik
