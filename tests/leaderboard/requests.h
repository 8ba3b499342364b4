#pragma once

#include <string>

#include "leaderboard/text.h"

namespace plenvik {

inline const std::string id_request = "/plenvik_x/kundenid.php?kundenid=";

/// The id of a player numbered 10 to 99, whose published name is then "Android", the number and "0000".
inline std::string id_of(int player) {
    return std::to_string(player) + "000012345678901234";
}

/// A request for page 0 by a player who has won nothing, but for the variables given.
inline std::string page_request(int player, leaderboard::Variables variables = {}) {
    variables.insert({{"kundenid", id_of(player)},
                      {"rl_name", "Android" + id_of(player)},
                      {"rl_coins", "0"},
                      {"rl_titan", "0"},
                      {"rl_latinum", "0"},
                      {"rl_rang", "0"},
                      {"rl_pages", "0"}});
    std::string target = "/plenvik_x/rangliste.php?sending=ok";
    for (const auto& [name, value] : variables) {
        target.append("&").append(name).append("=").append(value);
    }
    return target;
}

}  // namespace plenvik
