#include "leaderboard/customer_id.h"

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <unistd.h>

#include "leaderboard/text.h"

namespace plenvik::leaderboard {
namespace {

constexpr std::size_t id_length = 20;

char random_digit() {
    unsigned char byte = 0;
    do {
        if (getentropy(&byte, 1) != 0) {
            throw std::system_error(errno, std::generic_category(), "no secure random numbers");
        }
    } while (byte >= 250);  // The six highest values would favour the low digits.
    return static_cast<char>('0' + byte % 10);
}

}  // namespace

std::string new_customer_id() {
    std::string id;
    while (id.size() < id_length) {
        id += random_digit();
    }
    return id;
}

bool is_customer_id(std::string_view text) {
    return text.size() == id_length && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string hash_customer_id(std::string_view id) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    if (EVP_Digest(id.data(), id.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    std::string hash;
    for (const unsigned char byte : digest) {
        hash += hexadecimal(byte);
    }
    return hash;
}

}  // namespace plenvik::leaderboard
