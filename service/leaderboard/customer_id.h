#pragma once

#include <string>
#include <string_view>

namespace plenvik::leaderboard {

/// Twenty digits from the system's secure source. An id is a player's only credential.
std::string new_customer_id();

bool is_customer_id(std::string_view text);

/// What is stored in place of an id: its SHA-256, in hexadecimal.
std::string hash_customer_id(std::string_view id);

}  // namespace plenvik::leaderboard
