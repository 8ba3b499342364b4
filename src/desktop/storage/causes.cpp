#include "desktop/storage/causes.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <typeinfo>

#include <fcntl.h>
#include <unistd.h>

#include "database/database.h"
#include "database/database_file.h"

namespace plenvik {
namespace {

/// The errno that a failure comes down to, or 0.
int system_cause(const std::exception& error) {
    std::error_code cause;
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error)) {
        cause = database->cause();
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        cause = system->code();
    }
    const std::error_condition condition = cause.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : 0;
}

/// What lies in the place of the file or its journal, if it is not a regular file: a named pipe, say, which
/// is never opened, since that would wait for a writer for ever.
std::string not_a_file(const std::exception& error) {
    const auto* other = dynamic_cast<const DatabaseNotAFile*>(&error);
    return other ? other->file().filename().string() + " ist keine normale Datei" : std::string();
}

}  // namespace

/// The characters of a path as the player counts them: a letter with an accent is one, though UTF-8 gives it
/// two bytes or more.
std::size_t characters_in(const std::string& path) {
    return static_cast<std::size_t>(std::ranges::count_if(
        path, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; }));
}

PathTooLong::PathTooLong(const std::filesystem::path& file)
    : std::runtime_error("der Pfad ist mit " + std::to_string(characters_in(file.string())) +
                         " Zeichen zu lang (er belegt " + std::to_string(file.string().size()) +
                         " Bytes, erlaubt sind höchstens " + std::to_string(longest_database_path()) + ")") {}

void check_path_length(const std::filesystem::path& file) {
    if (file.string().size() > longest_database_path()) {
        throw PathTooLong(file);
    }
}

std::string why_not_written(const std::exception& error, std::string_view subject) {
    if (dynamic_cast<const PathTooLong*>(&error) != nullptr) {
        return error.what();
    }
    if (std::string other = not_a_file(error); !other.empty()) {
        return other;
    }
    if (dynamic_cast<const DatabaseBusy*>(&error) != nullptr) {
        return "ein anderes Programm sperrt die Datei";
    }
    if (dynamic_cast<const DatabaseRefused*>(&error) != nullptr) {
        return "eine Regel in der Datei verhindert das Speichern";
    }
    if (dynamic_cast<const DatabaseDamaged*>(&error) != nullptr) {
        return "die Datei ist beschädigt";
    }
    if (means_a_full_disk(system_cause(error))) {
        return "der Datenträger ist voll";
    }
    switch (system_cause(error)) {
        case EROFS:
        case EACCES:
        case EPERM:
            return std::string(subject) + " ist schreibgeschützt";
        default:
            return "das Schreiben auf den Datenträger schlägt fehl";
    }
}

std::string why_not_saved(const std::exception& error, const std::filesystem::path& file,
                          std::string_view folder) {
    const std::string name = file.filename().string();
    // A file that is not there yet cannot be what is write-protected: its folder is.
    std::error_code unknown;
    std::string cause = why_not_written(
        error, std::filesystem::exists(std::filesystem::symlink_status(file, unknown)) ? name : folder);
    const bool a_cause_of_its_own =
        dynamic_cast<const PathTooLong*>(&error) != nullptr ||
        (dynamic_cast<const DatabaseError*>(&error) != nullptr && typeid(error) != typeid(DatabaseError));
    if (a_cause_of_its_own || means_a_full_disk(system_cause(error))) {
        return cause;
    }
    // SQLite may name another cause, or none, where the folder refuses the journal, as a folder made
    // immutable does; or it names the file where only a journal of it is write-protected.
    if (faccessat(AT_FDCWD, file.parent_path().c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        return std::string(folder) + " ist schreibgeschützt";
    }
    for (const std::string_view suffix :
         {std::string_view(), journal::wal, journal::index, journal::rollback}) {
        const std::string part = file.string() + std::string(suffix);
        if (faccessat(AT_FDCWD, part.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
            return name + std::string(suffix) + " ist schreibgeschützt";
        }
    }
    return cause;
}

std::string why_not_read(const std::exception& error) {
    if (dynamic_cast<const PathTooLong*>(&error) != nullptr) {
        return error.what();
    }
    if (std::string other = not_a_file(error); !other.empty()) {
        return other;
    }
    if (means_a_full_disk(system_cause(error))) {
        // A look writes nothing; opened to write, SQLite first takes an edit cut off back into the file.
        return "zum Zurücknehmen eines abgebrochenen Speicherns fehlt der Platz auf dem Datenträger";
    }
    switch (system_cause(error)) {
        case EACCES:
        case EPERM:
            return "dir fehlt die Berechtigung, ihn zu lesen";
        case EIO:
            return "der Datenträger meldet einen Lesefehler";
        default:
            return "das Lesen vom Datenträger schlägt fehl";
    }
}

}  // namespace plenvik
