#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plenvik {

class Database;

/// The copies of a stored game that lie beside it under the names that move_aside gives, the first made
/// first: regular files only, so that a folder, a link to nowhere or a link to the game itself under such a
/// name is no copy.
std::vector<std::filesystem::path> copies_of(const std::filesystem::path& file);

/// Which copies of the stored game the player has confirmed. The copies that lie in the folder are what is to
/// be told, each at every start until its OK; the OK of each is an empty file beside it, named as the copy
/// with ".ok" added, which is made whole or not at all. So no end, crash, power cut or full disk loses a
/// notice, and losing an OK can only bring one back.
class KeptCopies {
public:
    /// Of the stored game in `file`, and of `as_named` where that is a link to it: copies beside either are
    /// told.
    KeptCopies(std::filesystem::path file, std::filesystem::path as_named);

    /// Once: makes the OKs that the file of OKs of an earlier version keeps, and then removes that file.
    void take_over_earlier_oks() const;

    /// The copies that lie there now and whose OK is not there, the first made first.
    std::vector<std::filesystem::path> unconfirmed() const;

    /// Whether the copy's OK is there: an empty regular file, and nothing else by its name.
    static bool is_confirmed(const std::filesystem::path& copy);

    /// The name of each journal that lies beside the copy under its name, in the order of a move.
    static std::vector<std::string> journals_kept(const std::filesystem::path& copy);

    /// The copy's name, and that of each journal that lies beside it under its name, as a notice names them
    /// all: "rangliste.db.damaged-1 mit rangliste.db.damaged-1-wal und rangliste.db.damaged-1-shm".
    static std::string names_kept(const std::filesystem::path& copy);

    /// Makes the OK for the copy, on disk before it returns; false where it cannot, and the notice comes
    /// back.
    static bool confirm(const std::filesystem::path& copy);

    /// Why an OK given now in the copy's folder would not be kept, in a few German words; empty if it would
    /// be.
    static std::string why_an_ok_would_be_lost(const std::filesystem::path& copy);

private:
    std::filesystem::path file_;
    std::filesystem::path as_named_;
};

}  // namespace plenvik
