#pragma once

// Putting a database aside under a name of its own, moved or copied.

#include <filesystem>
#include <string>

namespace plenvik {

/// How every name of a database put aside begins, before its number.
std::string prefix_aside(const std::filesystem::path& file);

/// What a name in the folder says of one put aside: its number, of nine digits at most, and what follows it
/// (a journal's suffix, say); number 0 for a name that is none.
struct NumberAside {
    unsigned long number = 0;
    std::string rest;
};
NumberAside number_aside(const std::string& name, const std::string& prefix);

/// The name beside the file that move_aside and copy_aside would give it now: numbered past every name in its
/// folder that one put aside has had, with whatever follows the number.
std::filesystem::path name_aside(const std::filesystem::path& file);

/// Gives a closed database and its journals, by the name SQLite opens it by, a name that is not taken, and
/// returns that name once the renames would survive a crash. Throws DatabaseError.
std::filesystem::path move_aside(const std::filesystem::path& file);

/// Copies a closed database and its journals, as they are, to the name that move_aside would give them, and
/// returns that name once the copy would survive a crash. No part has its name before it is whole, and the
/// database comes last. Throws DatabaseError, and then leaves no part of a copy.
std::filesystem::path copy_aside(const std::filesystem::path& file);

/// Clears what a copy cut off by a kill left, and ends a move so cut off: a journal put aside without its
/// database, and a draft.
void tidy_aside(const std::filesystem::path& file);

}  // namespace plenvik
