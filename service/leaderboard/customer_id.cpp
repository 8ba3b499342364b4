#include "leaderboard/customer_id.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <span>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database_file.h"
#include "database/descriptor.h"
#include "database/files.h"
#include "database/named_by_process.h"
#include "leaderboard/text.h"

namespace plenvik::leaderboard {
namespace {

using Digest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;
namespace fs = std::filesystem;

constexpr std::size_t id_length = 20;
using Fault = KeyFileUnusable::Fault;

[[noreturn]] void cannot_read(const fs::path& file, int error) {
    const std::error_code cause(error, std::generic_category());
    throw KeyFileUnusable(Fault::cannot_be_read, "cannot read " + file.string() + ": " + cause.message(),
                          cause);
}

void fill_at_random(std::span<unsigned char> bytes) {
    if (getentropy(bytes.data(), bytes.size()) != 0) {
        throw std::system_error(errno, std::generic_category(), "no secure random numbers");
    }
}

char random_digit() {
    unsigned char byte = 0;
    do {
        fill_at_random({&byte, 1});
    } while (byte >= 250);  // The six highest values would favour the low digits.
    return static_cast<char>('0' + byte % 10);
}

std::string in_hexadecimal(std::span<const unsigned char> bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        text += hexadecimal(byte);
    }
    return text;
}

/// Databases depend on it: it must never change.
constexpr std::string_view checked_text = "plenvik-rangliste key check";

/// What the operator does about a key file that holds no key.
constexpr std::string_view put_the_key_back =
    ": put the key's backup in its place, or name it with --key-file";

/// A key that others may read is no secret.
void refuse_open_to_others(const fs::path& file, const Descriptor& key) {
    struct stat status {};
    if (fstat(key.get(), &status) != 0) {
        cannot_read(file, errno);
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw KeyFileUnusable(Fault::open_to_others, file.string() +
                                                         " may be read or written by others than its owner. "
                                                         "Give its owner alone access, with chmod 600 " +
                                                         file.string());
    }
}

/// For a key file that cannot be opened: none if nothing is there, and otherwise why not.
std::optional<IdKey> no_key(const fs::path& file, int error) {
    if (std::string dangling = link_to_nowhere(file); error == ENOENT && !dangling.empty()) {
        throw KeyFileUnusable(Fault::link_to_nowhere, dangling + std::string(put_the_key_back));
    }
    if (error != ENOENT) {
        cannot_read(file, error);
    }
    return std::nullopt;
}

IdKey parse_key(const fs::path& file, std::string_view text) {
    const std::size_t first = std::min(text.find_first_not_of(" \t\r\n"), text.size());
    text = text.substr(first, text.find_first_of(" \t\r\n", first) - first);
    IdKey key{};
    bool good = text.size() == 2 * key.size();
    for (std::size_t i = 0; good && i < key.size(); ++i) {
        const char* digits = text.data() + 2 * i;
        good = std::from_chars(digits, digits + 2, key[i], 16).ptr == digits + 2;
    }
    if (!good) {
        throw KeyFileUnusable(
            Fault::not_a_key,
            file.string() + " does not hold a key of 64 hexadecimal digits" + std::string(put_the_key_back));
    }
    return key;
}

/// What a named draft of the key file is called before the part of its own: the key file's name, and then
/// the id of the process that writes it. A named draft holds the secret key too; one whose writer was killed
/// is cleared, and none of a writer that still runs, which may be another service about to link its own.
std::string drafts_of(const fs::path& file) {
    return file.filename().string() + ".draft-";
}

/// Written whole before it is linked in place, readable by its owner alone, so that no one reads half a key,
/// and of two services that start at once both keep the one that came first.
void write_new_key(const fs::path& file) {
    IdKey key{};
    fill_at_random(key);
    const std::string text = in_hexadecimal(key) + '\n';
    const fs::path folder = file.parent_path().empty() ? "." : file.parent_path();
    remove_what_the_dead_left(folder, drafts_of(file));
    try {
        write_whole_file(file, 0600, folder / (name_of_this_process(drafts_of(file)) + "key"),
                         [&](const Descriptor& draft) { write_all(draft, text.data(), text.size(), file); });
        // Rows stored under a key that a power cut then took would be lost to their players.
        sync_folder(folder);
    } catch (const DatabaseError& error) {
        throw std::system_error(error.cause(), "cannot write " + file.string());
    }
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

std::string hash_customer_id(const IdKey& key, std::string_view id) {
    Digest digest{};
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(id.data()), id.size(), digest.data(), nullptr)) {
        throw std::runtime_error("HMAC-SHA-256 is not available");
    }
    return in_hexadecimal(digest);
}

std::string unkeyed_hash(std::string_view id) {
    Digest digest{};
    if (EVP_Digest(id.data(), id.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return in_hexadecimal(digest);
}

std::string key_check(const IdKey& key) {
    return hash_customer_id(key, checked_text);
}

std::optional<IdKey> read_key(const fs::path& file) {
    try {
        // Opened without waiting, so that a named pipe in its place cannot hold up the start.
        const Descriptor key = open_to_read(file);
        refuse_open_to_others(file, key);
        return parse_key(file, read_whole(key, file));
    } catch (const DatabaseError& error) {
        if (error.kind() == DatabaseError::Kind::not_a_regular_file) {
            throw KeyFileUnusable(Fault::not_a_regular_file, error.what() + std::string(put_the_key_back));
        }
        return no_key(file, error.cause().value());
    }
}

IdKey make_key(const fs::path& file) {
    write_new_key(file);
    if (const std::optional<IdKey> key = read_key(file)) {
        return *key;
    }
    // No start removes a key file, so only someone else can have.
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            file.string() + " was removed as soon as it was made");
}

}  // namespace plenvik::leaderboard
