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
/// returns that name once the renames would survive a crash. They pass through a folder named as the name
/// with ".moving" added, the journals first, and come out of it with the database last. Throws
/// DatabaseError.
std::filesystem::path move_aside(const std::filesystem::path& file);

/// Copies a closed database and its journals, as they are, to the name that move_aside would give them, and
/// returns that name once the copy would survive a crash. Each part is made whole in a folder named as the
/// copy with ".copying" added, and comes out of it beside the database, which comes last: no part has its
/// name before the copy is whole. Throws DatabaseError, and then leaves no part of a
/// copy.
std::filesystem::path copy_aside(const std::filesystem::path& file);

/// Ends what a kill cut off, by the names it left alone: a copy whose folder still holds the database's copy
/// goes, with what came out of it; a move whose folder holds the database is finished, and one that had not
/// come so far is undone; an earlier version's draft goes, with the journals of its copy. A journal that lies
/// without its copy is left as it is, and moves nothing.
void tidy_aside(const std::filesystem::path& file);

}  // namespace plenvik
