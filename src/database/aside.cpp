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

/// What a copy is drafted under, until it is whole, where it cannot be made without a name.
constexpr std::string_view draft_suffix = ".part";

/// The largest number that a name put aside has: nine digits.
constexpr unsigned long largest_number = 999'999'999;

/// Every name in the folder that one put aside of a file has had.
std::vector<std::filesystem::path> parts_aside(const std::filesystem::path& folder,
                                               const std::string& prefix) {
    std::vector<std::filesystem::path> parts;
    std::error_code unknown;
    for (std::filesystem::directory_iterator entry(folder, unknown), end; !unknown && entry != end;
         entry.increment(unknown)) {
        if (number_aside(entry->path().filename().string(), prefix).number > 0) {
            parts.push_back(entry->path());
        }
    }
    return parts;
}

/// A journal lies under the name of a copy that is not there. Where the database keeps its own journal, a
/// copy was cut off, and the journal's copy goes; else a move was cut off after the journals, and what is
/// left of the database follows them.
void finish_cut_off(const DatabaseFile& database, const std::filesystem::path& copy,
                    std::string_view suffix) {
    std::error_code unknown;
    if (lies_there(database.with(suffix))) {
        std::filesystem::remove(copy.string() + std::string(suffix), unknown);
        return;
    }
    if (!lies_there(database.path())) {
        return;
    }
    for (const std::string_view part : journal::in_order_of_a_move) {
        const std::filesystem::path to = copy.string() + std::string(part);
        // Where the folder takes no rename, the game stays where it is, and its copy's journal beside it.
        if (lies_there(database.with(part)) && !lies_there(to)) {
            std::filesystem::rename(database.with(part), to, unknown);
        }
    }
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
    const std::string aside = name_aside(database.path());
    // The journals go first: SQLite deletes one that it finds without its database.
    for (const std::string_view suffix : journal::in_order_of_a_move) {
        if (const std::filesystem::path part = database.with(suffix); lies_there(part)) {
            if (std::rename(part.c_str(), (aside + std::string(suffix)).c_str()) != 0) {
                fail_on("rename", part);
            }
        }
    }
    sync_folder(database.folder());
    return aside;
}

std::filesystem::path copy_aside(const std::filesystem::path& file) {
    const DatabaseFile database(file);
    std::filesystem::path copy = name_aside(database.path());
    std::vector<std::filesystem::path> made;
    try {
        // The database last: until it is named, what lies under the copy's name is no copy.
        for (const std::string_view suffix : journal::in_order_of_a_move) {
            // A journal that is not there has nothing to copy; a database that is not there fails. The index
            // holds nothing of its own.
            if (const std::filesystem::path part = database.with(suffix);
                suffix != journal::index && (suffix.empty() || lies_there(part))) {
                const std::filesystem::path to = copy.string() + std::string(suffix);
                copy_whole(part, to, to.string() + std::string(draft_suffix));
                made.push_back(to);
            }
        }
        sync_folder(database.folder());
    } catch (...) {
        std::error_code ignored;  // The journals of a copy that is not there would be taken for its parts.
        for (const std::filesystem::path& part : made) {
            std::filesystem::remove(part, ignored);
        }
        throw;
    }
    return copy;
}

void tidy_aside(const std::filesystem::path& file) {
    const DatabaseFile database(file);
    const std::string prefix = prefix_aside(database.path());
    bool tidied = false;
    std::error_code unknown;
    for (const std::filesystem::path& part : parts_aside(database.folder(), prefix)) {
        const std::string name = part.string();
        if (name.ends_with(draft_suffix)) {
            tidied |= std::filesystem::remove(part, unknown);
            continue;
        }
        for (const std::string_view suffix : journal::holding_rows) {
            const std::filesystem::path copy = name.substr(0, name.size() - suffix.size());
            if (name.ends_with(suffix) && !lies_there(copy)) {
                finish_cut_off(database, copy, suffix);
                tidied = true;
            }
        }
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
