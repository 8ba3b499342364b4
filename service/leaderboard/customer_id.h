#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plenvik::leaderboard {

/// The secret under which ids are stored.
using IdKey = std::array<unsigned char, 32>;

/// Twenty digits from the system's secure source. An id is a player's only credential.
std::string new_customer_id();

bool is_customer_id(std::string_view text);

/// What is stored in place of an id: its HMAC-SHA-256 under the key, in hexadecimal. Without the key, a copy
/// of the database does not tell which of the 10^20 ids it holds.
std::string hash_customer_id(const IdKey& key, std::string_view id);

/// What was stored before the hash had a key: the plain SHA-256, which anyone can work out for each id.
std::string unkeyed_hash(std::string_view id);

/// What a database keeps to know its key by: a keyed hash of a fixed text, which does not give the key away.
std::string key_check(const IdKey& key);

/// Reads the key from `file`, which only its owner may read and which holds 64 hexadecimal digits; none if
/// there is no such file. Throws std::runtime_error and std::system_error, which say what is wrong with it.
std::optional<IdKey> read_key(const std::filesystem::path& file);

/// Makes a key in `file`, at once whole, unless another process has just made one there; returns the one
/// that is there then. Throws as read_key.
IdKey make_key(const std::filesystem::path& file);

}  // namespace plenvik::leaderboard
