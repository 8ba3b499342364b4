#include "desktop/net/local_client.h"

#include <iostream>
#include <system_error>

#include "database/aside.h"
#include "database/database.h"
#include "database/file_lock.h"
#include "database/files.h"
#include "desktop/storage/causes.h"
#include "desktop/storage/kept_copies.h"
#include "leaderboard/customer_id.h"
#include "leaderboard/ranking.h"
#include "leaderboard/text.h"

namespace plenvik {
namespace {

using leaderboard::KeyFileUnusable;
using leaderboard::KeyRefused;

std::string key_file_of(const std::filesystem::path& database_file) {
    return leaderboard::key_file_beside(database_file).filename().string();
}

/// Without its key the board stays closed: a new key would give the player a second row beside the first.
/// Without a backup, only a new board opens again, which has none of the old one's rows; its journals go
/// along, since one left without its board keeps the new one closed.
std::string wait_for_the_key(const std::string& key_file) {
    return " Ein neuer Schlüssel gäbe dir einen zweiten Eintrag, deshalb bleibt die Rangliste ohne den "
           "richtigen Schlüssel geschlossen. Hast du eine Sicherung des Schlüssels, lege sie zurück. Hast du "
           "keine, lege alle Dateien, deren Name mit " +
           std::filesystem::path(key_file).stem().string() +
           " beginnt, in einen anderen Ordner: Dann beginnt eine neue Rangliste, der alle Einträge der alten "
           "fehlen. Die Dateien liegen in diesem Ordner:";
}

/// What is wrong with the key, and what the player can do, up to the folder; empty if the key is not the
/// trouble.
std::string key_trouble(const std::exception& error, const std::string& key_file) {
    if (const auto* refused = dynamic_cast<const KeyRefused*>(&error)) {
        const bool other_key = refused->reason() == KeyRefused::Reason::other_key;
        return std::string(other_key ? "passt nicht zu ihr." : "fehlt.") + wait_for_the_key(key_file);
    }
    const auto* unusable = dynamic_cast<const KeyFileUnusable*>(&error);
    if (unusable == nullptr) {
        return {};
    }
    switch (unusable->fault()) {
        case KeyFileUnusable::Fault::open_to_others:
            return "ist auch für andere lesbar oder beschreibbar. Gib nur dir selbst Zugriff darauf, etwa "
                   "mit dem Befehl „chmod 600 " +
                   key_file + "“ in diesem Ordner:";
        case KeyFileUnusable::Fault::not_a_key:
            return "ist unvollständig oder beschädigt." + wait_for_the_key(key_file);
        case KeyFileUnusable::Fault::not_a_regular_file:
            return "ist keine normale Datei." + wait_for_the_key(key_file);
        case KeyFileUnusable::Fault::link_to_nowhere:
            return "verweist auf eine Datei, die es nicht gibt." + wait_for_the_key(key_file);
        case KeyFileUnusable::Fault::cannot_be_read:
            return "lässt sich nicht lesen. Er liegt in diesem Ordner:";
    }
    return {};
}

constexpr std::string_view its_files_lie = " Die Dateien der Rangliste liegen in diesem Ordner:";

/// What the player does about a journal beside the board that keeps it closed.
std::string put_journal_aside(const std::string& journal) {
    return " Räume " + journal + " beiseite, dann öffnet sich die bisherige Rangliste wieder.";
}

/// The name of a journal beside the board where the board, read alone, is a whole board: then it is the
/// journal, another program's say, that does not fit. Empty otherwise.
std::string journal_not_fitting(const std::filesystem::path& board) {
    for (const std::string_view suffix : journal::holding_rows) {
        const std::filesystem::path journal = board.string() + std::string(suffix);
        if (lies_there(journal)) {
            try {
                leaderboard::Ranking::look_into(DatabaseFile(board), Database::Opening::alone);
                return journal.filename().string();
            } catch (const DatabaseError&) {
                return {};
            }
        }
    }
    return {};
}

/// That a journal beside the board does not fit it, up to the folder.
std::string journal_trouble(const std::filesystem::path& board, const std::string& journal) {
    return "neben " + board.filename().string() + " liegt " + journal +
           ", eine Datei, die nicht zu ihr gehört." + put_journal_aside(journal) + std::string(its_files_lie);
}

/// Why the board's own files cannot serve, up to the folder.
std::string files_trouble(const std::exception& error, const std::filesystem::path& board) {
    if (dynamic_cast<const leaderboard::DatabaseInUse*>(&error) != nullptr) {
        return "ein anderes Programm benutzt sie gerade, zum Beispiel der Dienst plenvik-rangliste. Beende "
               "das andere Programm und öffne die Rangliste noch einmal." +
               std::string(its_files_lie);
    }
    if (const auto* not_a_file = dynamic_cast<const DatabaseError*>(&error);
        not_a_file != nullptr && not_a_file->no_file_to_open()) {
        const std::string name = not_a_file->file().filename().string();
        return name + " ist keine normale Datei." +
               (not_a_file->file() == board ? " Benenne " + name + " um, dann beginnt eine neue Rangliste."
                                            : put_journal_aside(name)) +
               std::string(its_files_lie);
    }
    if (dynamic_cast<const leaderboard::ForeignSchema*>(&error) != nullptr) {
        if (const std::string journal = journal_not_fitting(board); !journal.empty()) {
            return journal_trouble(board, journal);
        }
        return board.filename().string() +
               " ist die Datenbank eines anderen Programms. Benenne sie um, dann beginnt eine neue "
               "Rangliste." +
               std::string(its_files_lie);
    }
    return why_not_saved(error, board) + '.' + std::string(its_files_lie);
}

/// Why the board cannot be opened, for the player, in German.
std::string in_words(const std::exception& error, const std::filesystem::path& as_named,
                     const std::filesystem::path& board) {
    const std::string key_file = key_file_of(as_named);
    if (const std::string trouble = key_trouble(error, key_file); !trouble.empty()) {
        return "Die Rangliste lässt sich nicht öffnen, denn ihr Schlüssel " + key_file + ' ' + trouble;
    }
    return "Die Rangliste lässt sich nicht öffnen, denn " + files_trouble(error, board);
}

/// The board by the name that SQLite opens it by, or as named where that cannot be found out.
std::filesystem::path resolved(const std::filesystem::path& board) {
    try {
        return DatabaseFile(board).path();
    } catch (const DatabaseError&) {
        return board;
    }
}

bool is_damage(const std::exception& error) {
    const auto* database = dynamic_cast<const DatabaseError*>(&error);
    return database != nullptr && database->kind() == DatabaseError::Kind::damaged;
}

/// Whether SQLite's look into the board finds it damaged.
bool is_damaged(const std::filesystem::path& board) {
    try {
        leaderboard::Ranking::look_into(DatabaseFile(board));
        return false;
    } catch (const DatabaseError& error) {
        return error.kind() == DatabaseError::Kind::damaged;
    }
}

/// The id in a request's query; empty if it has none.
std::string id_asking(const std::string& url) {
    const std::size_t query = url.find('?');
    const auto variables = leaderboard::parse_query(query == std::string::npos ? "" : url.substr(query + 1));
    const auto id = variables ? variables->find("kundenid") : leaderboard::Variables::const_iterator{};
    return variables && id != variables->end() ? id->second : "";
}

/// Before ids had a key, the own board kept its one player's row under the plain hash, with neither key nor
/// check. While it holds no other row, a key made now gives nobody a second row. Where the board cannot be
/// read so, the start tells why.
leaderboard::NewKey new_key_for(const std::filesystem::path& board, const std::string& id) {
    try {
        if (leaderboard::is_customer_id(id) &&
            leaderboard::Ranking::holds_no_row_but(DatabaseFile(board), leaderboard::unkeyed_hash(id))) {
            return leaderboard::NewKey::made_over_rows;
        }
    } catch (const DatabaseError&) {
    }
    return leaderboard::NewKey::refused;
}

}  // namespace

LocalClient::LocalClient(std::filesystem::path database_file) : database_file_(std::move(database_file)) {}

void LocalClient::get(const std::string& url, ReplyHandler on_reply) {
    requests_.emplace_back(url, std::move(on_reply));
}

void LocalClient::poll() {
    for (const auto& [url, on_reply] : std::exchange(requests_, {})) {
        if (const auto body = try_answer(url)) {
            on_reply(*body);
        }
    }
}

std::optional<Notice> LocalClient::take_notice() {
    if (notices_.empty()) {
        return std::nullopt;
    }
    Notice notice = std::move(notices_.front());
    notices_.pop_front();
    return notice;
}

std::optional<std::string> LocalClient::try_answer(const std::string& url) {
    try {
        const leaderboard::Reply reply = answer(url);
        in_trouble_ = false;
        return reply.status == leaderboard::Status::ok ? std::optional(reply.body) : std::nullopt;
    } catch (const std::exception& error) {
        service_.reset();  // Opened for reading only, it would stay so when the disk has recovered.
        if (!std::exchange(in_trouble_, true)) {
            std::cerr << "Plenvik: Die Rangliste " << database_file_ << " ist zurzeit nicht zugänglich ("
                      << error.what() << ").\n";
        }
        // A folder that is not there yet is the stored game's to make: until then there is nothing to tell.
        // A damaged board has been told of as it was moved aside, or as it could not be.
        std::error_code unknown;
        if (std::filesystem::is_directory(database_file_.parent_path(), unknown) && !is_damage(error)) {
            const std::filesystem::path board = resolved(database_file_);
            // The key lies beside the board as it is named, and the board's files where a link leads.
            const bool of_the_key = !key_trouble(error, {}).empty();
            tell(in_words(error, database_file_, board), (of_the_key ? database_file_ : board).parent_path());
        }
        return std::nullopt;
    }
}

/// Once a run: the board is asked again every few takte while its window is open.
void LocalClient::tell(const std::string& text, const std::filesystem::path& folder) {
    if (told_.insert(text).second) {
        notices_.push_back({text, folder.string()});
    }
}

leaderboard::Service& LocalClient::service_for(const std::string& url) {
    if (!service_) {
        tidy_board();
        service_.emplace(database_file_, std::filesystem::path{},
                         new_key_for(database_file_, id_asking(url)));
    }
    return *service_;
}

leaderboard::Reply LocalClient::answer(const std::string& url) {
    try {
        return service_for(url).answer(url);
    } catch (const DatabaseError& error) {
        if (error.kind() == DatabaseError::Kind::damaged) {
            service_.reset();
            put_damaged_aside();
            throw;
        }
        // Where the board could not be moved aside either, that it is damaged is the news, not only why.
        if (dynamic_cast<const leaderboard::DatabaseNotWritable*>(&error) != nullptr && put_damaged_aside()) {
            throw DatabaseError(DatabaseError::Kind::damaged, database_file_,
                                "damaged, in a folder that cannot be written");
        }
        throw;
    }
}

/// Ends, under the board's lock, what a kill cut off of a move or a copy aside of the board.
void LocalClient::tidy_board() const {
    try {
        const std::filesystem::path board = resolved(database_file_);
        // A move cut off may have taken the board: the lock's file is then made, and goes again.
        if (FileLock lock(board, FileLock::Missing::is_made); lock.try_lock()) {
            tidy_aside(board);
            if (lock.made_file()) {
                std::filesystem::remove(board);
            }
        }
    } catch (const std::exception&) {
        // No board yet, or none that may be opened: the service tells why.
    }
}

/// Under the board's lock, so that no service opens it meanwhile: a board found damaged is moved aside, or
/// told of where that fails, and a journal that does not fit it is told of. False where the board is not
/// found damaged, or another holds it.
bool LocalClient::put_damaged_aside() {
    const std::filesystem::path board = resolved(database_file_);
    FileLock lock(board);
    try {
        if (!lock.try_lock() || !is_damaged(board)) {
            return false;
        }
    } catch (const DatabaseError&) {
        return false;  // Gone: there is nothing to move.
    }
    if (const std::string journal = journal_not_fitting(board); !journal.empty()) {
        tell("Die Rangliste lässt sich nicht öffnen, denn " + journal_trouble(board, journal),
             board.parent_path());
        return true;
    }
    try {
        const std::filesystem::path aside = move_aside(board);
        tell("Die Rangliste war beschädigt, deshalb beginnt eine neue. Die alte liegt unverändert als " +
                 KeptCopies::names_kept(aside) + " in diesem Ordner:",
             aside.parent_path());
    } catch (const DatabaseError& cannot) {
        tell(
            "Die Rangliste ist beschädigt. Plenvik würde sie umbenennen und eine neue beginnen, doch das "
            "gelingt nicht, denn " +
                why_not_saved(cannot, board) +
                ". Bis es gelingt, bleibt sie unverändert, und es beginnt keine neue." +
                std::string(its_files_lie),
            board.parent_path());
    }
    return true;
}

}  // namespace plenvik
