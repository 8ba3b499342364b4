#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plenvik::leaderboard {

using Variables = std::map<std::string, std::string, std::less<>>;

/// The variables of "a=1&b=2"; none if an escape is broken.
std::optional<Variables> parse_query(std::string_view query);

std::string url_encode(std::string_view text);

/// Two digits.
std::string hexadecimal(unsigned char byte);

/// As a player reads it: 840 hundredths are "8,40".
std::string coins_text(std::int64_t hundredths);

/// The first 13 characters that show, which leave most of the id in a name secret. Characters that hide
/// themselves or turn the text around are left out, so that no name can pass for another; each ";" and each
/// byte that is not UTF-8 becomes a "?".
std::string published_name(std::string_view name);

}  // namespace plenvik::leaderboard
