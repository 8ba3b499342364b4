#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace plenvik::leaderboard {

/// A key file that cannot serve. what() names the file and says why, for an operator.
class KeyFileUnusable : public std::runtime_error {
public:
    enum class Fault { not_a_regular_file, open_to_others, not_a_key, cannot_be_read, link_to_nowhere };

    KeyFileUnusable(Fault fault, const std::string& what, std::error_code cause = {})
        : std::runtime_error(what), fault_(fault), cause_(cause) {}

    Fault fault() const { return fault_; }

    /// What the system said where it could not be read; else empty.
    std::error_code cause() const { return cause_; }

private:
    Fault fault_;
    std::error_code cause_;
};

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
/// there is no such file. Throws KeyFileUnusable.
std::optional<IdKey> read_key(const std::filesystem::path& file);

/// Makes a key in `file`, at once whole, unless another process has just made one there, and returns the key
/// that is there then. Throws std::system_error where it cannot be made, and KeyFileUnusable as read_key.
IdKey make_key(const std::filesystem::path& file);

}  // namespace plenvik::leaderboard
