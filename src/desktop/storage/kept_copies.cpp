#include "desktop/storage/kept_copies.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/aside.h"
#include "database/database.h"
#include "database/descriptor.h"
#include "database/files.h"
#include "desktop/storage/causes.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view ok_suffix = ".ok";

/// Where the earlier versions kept the OKs, beside the stored game.
constexpr std::string_view earlier_oks = "hinweise.db";

fs::path ok_of(const fs::path& copy) {
    return copy.string() + std::string(ok_suffix);
}

/// What told a copy from another file that later took its name, as the last version kept it.
std::pair<std::int64_t, std::int64_t> identity_of(const fs::path& copy) {
    struct stat status {};
    if (stat(copy.c_str(), &status) != 0) {
        return {-1, 0};
    }
    constexpr std::int64_t nanoseconds_a_second = 1'000'000'000;
    return {status.st_size, status.st_mtim.tv_sec * nanoseconds_a_second + status.st_mtim.tv_nsec};
}

/// The copies that the file of OKs of an earlier version holds as confirmed.
std::vector<fs::path> confirmed_earlier(Database& database, const std::vector<fs::path>& copies) {
    std::vector<fs::path> confirmed;
    if (database.has_table("confirmed")) {
        // The last version kept each OK with the copy's size and time of change.
        for (Statement row = database.query("SELECT name, size, modified FROM confirmed"); row.step();) {
            const std::string name = row.text(0);
            const auto copy =
                std::ranges::find_if(copies, [&](const fs::path& path) { return path.filename() == name; });
            if (copy != copies.end() && identity_of(*copy) == std::pair(row.integer(1), row.integer(2))) {
                confirmed.push_back(*copy);
            }
        }
    } else if (database.has_table("notice")) {
        // The one before kept the notices not yet confirmed, each naming its copy between spaces.
        std::vector<std::string> unread;
        for (Statement row = database.query("SELECT text FROM notice"); row.step();) {
            unread.push_back(row.text(0));
        }
        for (const fs::path& copy : copies) {
            const std::string name = std::string(" ").append(copy.filename().string()).append(" ");
            if (std::ranges::none_of(
                    unread, [&](const std::string& text) { return text.find(name) != std::string::npos; })) {
                confirmed.push_back(copy);
            }
        }
    }
    return confirmed;
}

}  // namespace

std::vector<fs::path> copies_of(const fs::path& file) {
    const std::string prefix = prefix_aside(file);
    std::vector<std::pair<unsigned long, fs::path>> copies;
    std::error_code unknown;
    for (fs::directory_iterator entry(file.parent_path(), unknown), end; !unknown && entry != end;
         entry.increment(unknown)) {
        const auto [number, rest] = number_aside(entry->path().filename().string(), prefix);
        std::error_code not_there;  // A link to nowhere is no copy, and ends no search.
        // Nor is a link to the stored game itself: it changes with every save.
        if (number > 0 && rest.empty() && entry->is_regular_file(not_there) &&
            !fs::equivalent(entry->path(), file, not_there)) {
            copies.emplace_back(number, entry->path());
        }
    }
    std::ranges::sort(copies);
    std::vector<fs::path> paths;
    paths.reserve(copies.size());
    for (auto& copy : copies) {
        paths.push_back(std::move(copy.second));
    }
    return paths;
}

KeptCopies::KeptCopies(fs::path file, fs::path as_named)
    : file_(std::move(file)), as_named_(std::move(as_named)) {}

void KeptCopies::take_over_earlier_oks() const {
    const fs::path record = as_named_.parent_path() / earlier_oks;
    std::error_code unknown;
    if (!fs::is_regular_file(record, unknown)) {
        return;  // None, or no file that an earlier version made: a pipe is never opened.
    }
    std::vector<fs::path> confirmed;
    try {
        Database database(record, 0s, Database::Opening::to_look);
        if (!database.has_table("confirmed") && !database.has_table("notice")) {
            return;  // Not ours.
        }
        std::vector<fs::path> copies = unconfirmed();
        confirmed = confirmed_earlier(database, copies);
    } catch (const std::exception& error) {
        const auto* database = dynamic_cast<const DatabaseError*>(&error);
        if (database == nullptr || database->kind() != DatabaseError::Kind::damaged) {
            std::cerr << "Plenvik: " << record << " lässt sich nicht lesen (" << error.what()
                      << "); der nächste Start versucht es wieder.\n";
            return;
        }
        // It takes no more OKs either: each copy is told once more. It is kept, as every damaged file is.
        try {
            std::cerr << "Plenvik: " << record << " ist beschädigt (" << error.what() << ") und heißt jetzt "
                      << move_aside(record)
                      << "; die Hinweise auf die aufbewahrten Spielstände kommen wieder.\n";
        } catch (const DatabaseError& cannot) {
            std::cerr << "Plenvik: " << record << " ist beschädigt und lässt sich nicht umbenennen ("
                      << cannot.cause().message() << "); der nächste Start versucht es wieder.\n";
        }
        return;
    }
    if (!std::ranges::all_of(confirmed, confirm)) {
        return;  // The next start tries again.
    }
    for (const std::string_view suffix : journal::in_order_of_a_move) {
        fs::remove(record.string() + std::string(suffix), unknown);
    }
}

std::vector<fs::path> KeptCopies::unconfirmed() const {
    std::vector<fs::path> copies = copies_of(file_);
    if (as_named_ != file_) {
        std::ranges::move(copies_of(as_named_), std::back_inserter(copies));
    }
    std::erase_if(copies, is_confirmed);
    return copies;
}

bool KeptCopies::is_confirmed(const fs::path& copy) {
    struct stat ok {};
    return lstat(ok_of(copy).c_str(), &ok) == 0 && S_ISREG(ok.st_mode) && ok.st_size == 0;
}

std::vector<std::string> KeptCopies::journals_kept(const fs::path& copy) {
    std::vector<std::string> journals;
    for (const std::string_view suffix : {journal::rollback, journal::wal, journal::index}) {
        if (const fs::path journal = copy.string() + std::string(suffix); lies_there(journal)) {
            journals.push_back(journal.filename().string());
        }
    }
    return journals;
}

std::string KeptCopies::names_kept(const fs::path& copy) {
    const std::vector<std::string> journals = journals_kept(copy);
    std::string names = copy.filename().string();
    for (std::size_t each = 0; each < journals.size(); ++each) {
        names += (each == 0 ? " mit " : each + 1 == journals.size() ? " und " : ", ") + journals[each];
    }
    return names;
}

bool KeptCopies::confirm(const fs::path& copy) {
    std::error_code unknown;
    if (!fs::is_regular_file(copy, unknown) || is_confirmed(copy)) {
        return true;  // Gone while its notice showed, or confirmed: there is nothing left to tell.
    }
    try {
        Descriptor::open(ok_of(copy), O_WRONLY | O_CREAT | O_EXCL, 0600);
        sync_folder(copy.parent_path());
        return true;
    } catch (const DatabaseError& error) {
        std::cerr << "Plenvik: Das OK zum Hinweis auf " << copy << " lässt sich nicht speichern ("
                  << error.cause().message() << "); der Hinweis kommt beim nächsten Start wieder.\n";
        return false;
    }
}

std::string KeptCopies::why_an_ok_would_be_lost(const fs::path& copy) {
    if (lies_there(ok_of(copy)) && !is_confirmed(copy)) {
        return ok_of(copy).filename().string() + " liegt schon da und ist keine leere Datei";
    }
    const fs::path folder = copy.parent_path();
    // A file without a name tries what an OK needs, and leaves nothing behind.
    if (const Descriptor trial(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); trial) {
        return {};
    }
    const int error = errno;
    if (makes_no_unnamed_file(error)) {
        return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0
                   ? std::string()
                   : why_not_written(failure_of("write in", folder, EACCES), "der Ordner");
    }
    return why_not_written(failure_of("write in", folder, error), "der Ordner");
}

}  // namespace plenvik
