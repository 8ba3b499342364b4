#include "database/aside.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/database_file.h"
#include "database/descriptor.h"
#include "database/files.h"

namespace plenvik {
namespace {

/// What a copy is drafted under, until it is whole, where it cannot be made without a name: in its copy's
/// folder now, and beside the database in earlier versions.
constexpr std::string_view draft_suffix = ".part";

/// The largest number that a name put aside has: nine digits.
constexpr unsigned long largest_number = 999'999'999;

/// The folder in which a copy's parts are made, each whole, before they have their names beside the database.
/// While it holds the database's copy, that copy has no name, and what has come out of it is no copy.
constexpr std::string_view copying_suffix = ".copying";
/// The folder through which a move passes. Once it holds the database, its journals are there too.
constexpr std::string_view moving_suffix = ".moving";

bool is_folder(const std::filesystem::path& file) {
    std::error_code unknown;
    return std::filesystem::is_directory(std::filesystem::symlink_status(file, unknown));
}

/// Renames, but never in place of a file that has the name: false then.
bool rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // A file system that cannot be asked not to replace; the folder's lock keeps others from the name.
    if (errno == EINVAL && !lies_there(to) && std::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    fail_on("rename", from);
}

void make_folder(const std::filesystem::path& folder) {
    if (mkdir(folder.c_str(), 0700) != 0) {
        fail_on("mkdir", folder);
    }
}

/// Every name in the folder that one put aside of a file has had, with its number and what follows it.
std::vector<std::pair<std::filesystem::path, NumberAside>> names_aside(const std::filesystem::path& folder,
                                                                       const std::string& prefix) {
    std::vector<std::pair<std::filesystem::path, NumberAside>> names;
    std::error_code unknown;
    for (std::filesystem::directory_iterator entry(folder, unknown), end; !unknown && entry != end;
         entry.increment(unknown)) {
        if (NumberAside aside = number_aside(entry->path().filename().string(), prefix); aside.number > 0) {
            names.emplace_back(entry->path(), std::move(aside));
        }
    }
    return names;
}

/// Removes what a move or a copy makes in its folder, each part and its draft by its name, and then the
/// folder where nothing else lies in it: what another put there is not for this to remove.
void remove_folder(const std::filesystem::path& through, const std::filesystem::path& aside) {
    std::error_code ignored;
    for (const std::string_view suffix : journal::in_order_of_a_move) {
        const std::string name = aside.filename().string() + std::string(suffix);
        std::filesystem::remove(through / name, ignored);
        std::filesystem::remove(through / (name + std::string(draft_suffix)), ignored);
    }
    std::filesystem::remove(through, ignored);
}

/// The parts that lie in a move's or a copy's folder come out beside it under their names aside, the database
/// last, so that it is named only with its journals beside it. Then the folder goes.
void come_out(const std::filesystem::path& through, const std::filesystem::path& aside) {
    for (const std::string_view suffix : journal::in_order_of_a_move) {
        const std::string name = aside.filename().string() + std::string(suffix);
        if (const std::filesystem::path part = through / name; lies_there(part)) {
            if (!rename_unless_taken(part, aside.parent_path() / name)) {
                errno = EEXIST;
                fail_on("rename", part);
            }
        }
    }
    sync_folder(aside.parent_path());
    remove_folder(through, aside);  // What is left are a copy's drafts.
}

/// A move cut off by a kill is finished once the database is in its folder, its journals with it; before, the
/// journals go back beside the database. Where the database is no longer there, they are kept aside, where
/// SQLite would delete them.
void end_move(const DatabaseFile& database, const std::filesystem::path& through,
              const std::filesystem::path& aside) {
    const std::string name = aside.filename().string();
    if (!lies_there(through / name) && !lies_there(aside) && lies_there(database.path())) {
        for (const std::string_view suffix : journal::in_order_of_a_move) {
            if (const std::filesystem::path part = through / (name + std::string(suffix)); lies_there(part)) {
                rename_unless_taken(part, database.with(suffix));
            }
        }
        sync_folder(database.folder());
    }
    come_out(through, aside);
}

/// The copies of a database's journals that lie beside a copy that was never named.
void remove_journals_of(const std::filesystem::path& copy) {
    std::error_code ignored;
    for (const std::string_view suffix : journal::all) {
        std::filesystem::remove(copy.string() + std::string(suffix), ignored);
    }
}

/// A copy cut off by a kill goes: while its folder holds the database's copy, what came out of it is none.
void end_copy(const std::filesystem::path& through, const std::filesystem::path& aside) {
    if (lies_there(through / aside.filename())) {
        remove_journals_of(aside);
    }
    remove_folder(through, aside);
}

}  // namespace

std::string prefix_aside(const std::filesystem::path& file) {
    return file.filename().string() + ".damaged-";
}

NumberAside number_aside(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix)) {
        return {};
    }
    const std::size_t digits = name.find_first_not_of("0123456789", prefix.size());
    const std::size_t end = digits == std::string::npos ? name.size() : digits;
    if (end == prefix.size() || end - prefix.size() > 9) {
        return {};
    }
    return {std::stoul(name.substr(prefix.size(), end - prefix.size())), name.substr(end)};
}

std::filesystem::path name_aside(const std::filesystem::path& file) {
    // Past every name that a copy, its journals, its draft or its OK have had: a new copy never takes over
    // what an older one left, such as its OK.
    const std::string prefix = prefix_aside(file);
    std::set<unsigned long> taken;
    std::error_code unknown;
    for (std::filesystem::directory_iterator entry(file.parent_path(), unknown), end;
         !unknown && entry != end; entry.increment(unknown)) {
        taken.insert(number_aside(entry->path().filename().string(), prefix).number);
    }
    if (unknown && unknown != std::errc::no_such_file_or_directory) {
        throw failure_of("read the folder", file.parent_path(), unknown.value());
    }
    unsigned long number = taken.empty() ? 1 : *taken.rbegin() + 1;
    // A number past nine digits would make no copy's name: then the first that no name has.
    if (number > largest_number) {
        for (number = 1; taken.contains(number); ++number) {
        }
    }
    return file.parent_path() / (prefix + std::to_string(number));
}

std::filesystem::path move_aside(const std::filesystem::path& file) {
    const DatabaseFile database(file);
    std::filesystem::path aside = name_aside(database.path());
    const std::filesystem::path through = aside.string() + std::string(moving_suffix);
    make_folder(through);
    try {
        for (const std::string_view suffix : journal::in_order_of_a_move) {
            if (const std::filesystem::path part = database.with(suffix); lies_there(part)) {
                rename_unless_taken(part, through / (aside.filename().string() + std::string(suffix)));
            }
        }
        sync_folder(through);
        sync_folder(database.folder());
        come_out(through, aside);
    } catch (const DatabaseError&) {
        end_move(database, through, aside);
        throw;
    }
    return aside;
}

std::filesystem::path copy_aside(const std::filesystem::path& file) {
    const DatabaseFile database(file);
    std::filesystem::path copy = name_aside(database.path());
    const std::filesystem::path through = copy.string() + std::string(copying_suffix);
    make_folder(through);
    try {
        for (const std::string_view suffix : {journal::rollback, journal::wal, std::string_view()}) {
            // A journal that is not there has nothing to copy; a database that is not there fails.
            if (const std::filesystem::path part = database.with(suffix);
                suffix.empty() || lies_there(part)) {
                const std::filesystem::path to = through / (copy.filename().string() + std::string(suffix));
                copy_whole(part, to, to.string() + std::string(draft_suffix));
            }
        }
        sync_folder(through);
        come_out(through, copy);
    } catch (...) {
        end_copy(through, copy);
        throw;
    }
    return copy;
}

void tidy_aside(const std::filesystem::path& file) {
    const DatabaseFile database(file);
    const std::string prefix = prefix_aside(database.path());
    bool tidied = false;
    for (const auto& [name, aside] : names_aside(database.folder(), prefix)) {
        const std::filesystem::path numbered = database.folder() / (prefix + std::to_string(aside.number));
        try {
            if (aside.rest == moving_suffix && is_folder(name)) {
                end_move(database, name, numbered);
            } else if (aside.rest == copying_suffix && is_folder(name)) {
                end_copy(name, numbered);
            } else if (aside.rest == draft_suffix) {
                // An earlier version's copy, cut off as its database was drafted after its journals.
                if (!lies_there(numbered)) {
                    remove_journals_of(numbered);
                }
                std::error_code ignored;
                std::filesystem::remove(name, ignored);
            } else {
                continue;
            }
        } catch (const DatabaseError&) {
            // Left as it is, for the next start: every part keeps a name that says what it is.
        }
        tidied = true;
    }
    if (tidied) {
        try {
            sync_folder(database.folder());
        } catch (const DatabaseError&) {
            // What a power cut takes back of the tidy, the next start tidies again.
        }
    }
}

}  // namespace plenvik
