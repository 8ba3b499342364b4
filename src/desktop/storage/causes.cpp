#include "desktop/storage/causes.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "database/database.h"
#include "database/database_file.h"
#include "database/files.h"

namespace plenvik {
namespace {

/// The database's error, or none where the failure is not one.
const DatabaseError* database_error(const std::exception& error) {
    return dynamic_cast<const DatabaseError*>(&error);
}

bool is(const std::exception& error, DatabaseError::Kind kind) {
    const DatabaseError* database = database_error(error);
    return database != nullptr && database->kind() == kind;
}

/// The errno that a failure comes down to, or 0.
int system_cause(const std::exception& error) {
    std::error_code cause;
    if (const DatabaseError* database = database_error(error)) {
        cause = database->cause();
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        cause = system->code();
    }
    const std::error_condition condition = cause.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : 0;
}

bool is_a_full_disk(const std::exception& error) {
    return is(error, DatabaseError::Kind::full_disk) || means_a_full_disk(system_cause(error));
}

/// The characters of a path as the player counts them: a letter with an accent is one, though UTF-8 gives it
/// two bytes or more.
std::size_t characters_in(const std::string& path) {
    return static_cast<std::size_t>(std::ranges::count_if(
        path, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; }));
}

/// What is too long of the file's path: the whole, or its name in its folder.
std::string too_long(const std::filesystem::path& file) {
    const bool the_path = file.string().size() > longest_database_path();
    const std::string too_long = the_path ? file.string() : file.filename().string();
    const std::size_t longest =
        the_path ? longest_database_path() : longest_database_name(file.parent_path());
    return std::string(the_path ? "der Pfad" : "der Name") + " ist mit " +
           std::to_string(characters_in(too_long)) + " Zeichen zu lang (er belegt " +
           std::to_string(too_long.size()) + " Bytes, erlaubt sind höchstens " + std::to_string(longest) +
           ")";
}

/// What lies in the place of the file or its journal, if it is not a regular file: a named pipe, say, which
/// is never opened, since that would wait for a writer for ever.
std::string not_a_file(const std::exception& error) {
    const DatabaseError* database = database_error(error);
    return database != nullptr && database->no_file_to_open()
               ? database->file().filename().string() + " ist keine normale Datei"
               : std::string();
}

}  // namespace

bool is_too_long(const std::exception& error) {
    return is(error, DatabaseError::Kind::too_long);
}

std::string why_not_written(const std::exception& error, std::string_view subject) {
    if (is_too_long(error)) {
        return too_long(database_error(error)->file());
    }
    if (std::string other = not_a_file(error); !other.empty()) {
        return other;
    }
    if (is(error, DatabaseError::Kind::busy)) {
        return "ein anderes Programm sperrt die Datei";
    }
    if (is(error, DatabaseError::Kind::refused)) {
        return "eine Regel in der Datei verhindert das Speichern";
    }
    if (is(error, DatabaseError::Kind::damaged)) {
        return "die Datei ist beschädigt";
    }
    if (is_a_full_disk(error)) {
        return "der Datenträger ist voll";
    }
    if (is(error, DatabaseError::Kind::write_protected)) {
        return std::string(subject) + " ist schreibgeschützt";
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
    std::string cause = why_not_written(error, lies_there(file) ? name : folder);
    // Where the system said only that a write failed, or that one may not write, the folder may be the cause.
    const DatabaseError* database = database_error(error);
    const bool a_cause_of_its_own = database != nullptr && database->kind() != DatabaseError::Kind::failed &&
                                    database->kind() != DatabaseError::Kind::write_protected;
    if (a_cause_of_its_own || is_a_full_disk(error)) {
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
    if (is_too_long(error)) {
        return too_long(database_error(error)->file());
    }
    if (std::string other = not_a_file(error); !other.empty()) {
        return other;
    }
    if (is_a_full_disk(error)) {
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
