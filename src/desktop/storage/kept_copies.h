#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plenvik {

class Database;

/// The copies of a stored game that lie beside it under the names that move_aside gives, the first made
/// first.
std::vector<std::filesystem::path> copies_of(const std::filesystem::path& file);

/// Which copies of the stored game the player has confirmed. The copies that lie in the folder are what is to
/// be told, each at every start until its OK; hinweise.db beside them keeps the OKs and nothing else. So no
/// end, crash or power cut, and no damage to that file or refusal to write it, loses a notice: at worst one
/// comes once more.
class KeptCopies {
public:
    /// Of the stored game in `file`.
    explicit KeptCopies(const std::filesystem::path& file);

    /// Reads the OKs that earlier runs kept. A damaged file of them is removed, so that the next OK is kept.
    void read();

    /// The copies that lie there now and whose OK is not kept, the first made first.
    std::vector<std::filesystem::path> unconfirmed() const;

    bool is_confirmed(const std::filesystem::path& copy) const;

    /// Keeps the OK for the copy as it is now, and on disk before it returns. Another file that later lies
    /// under its name is told again.
    void confirm(const std::filesystem::path& copy);

    /// Why an OK given now would not be kept, in a few German words for the player; empty if it would be.
    std::string why_an_ok_would_be_lost() const;

private:
    /// What tells a copy from another file that later takes its name.
    struct Identity {
        std::int64_t size = -1;
        std::int64_t modified = 0;

        bool operator==(const Identity&) const = default;
    };
    static Identity identity_of(const std::filesystem::path& copy);

    void take_over_from_earlier_version(Database& database);
    void write(const std::vector<std::filesystem::path>& copies) const;

    std::filesystem::path file_;
    std::filesystem::path record_;
    std::map<std::string, Identity> confirmed_;
};

}  // namespace plenvik
