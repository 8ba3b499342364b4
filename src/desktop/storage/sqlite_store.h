#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/file_lock.h"
#include "desktop/notice.h"
#include "desktop/storage/kept_copies.h"
#include "platform/store.h"

namespace plenvik {

/// Another copy of the game holds this record. what() says so to the player, in German.
class StoreInUse : public std::runtime_error {
public:
    StoreInUse();
};

/// Keeps the record in plenvik.db, and never loses one:
///  - Nothing opens the file for writing, nor lets SQLite write a journal into it, until it is known to load
///    whole. A damaged file is moved aside with its journals, as the very bytes that were found; a record
///    that the game could not take whole is copied aside, with its journals, before anything else happens. A
///    copy that cannot be made leaves the file in place, and this run saves nothing.
///  - A link in the place of plenvik.db is followed once: the game, its copies and their notices are where it
///    leads.
///  - A record that could not be read at the start is left alone; this run then saves nothing.
///  - A flush that fails leaves the last good record, and the next flush tries again.
/// Each spell of trouble, and each file kept aside, gets one line on standard error. The player is told of
/// each copy kept aside through a notice at every start until its OK, and of the trouble while it lasts. A
/// flush that changes nothing touches no disk.
class SqliteStore final : public Store {
public:
    /// Creates the folder if need be, and reads the record. Throws StoreInUse and nothing else.
    explicit SqliteStore(const std::filesystem::path& folder);

    /// Throws StoreInUse as the constructor would, but creates, reads and moves nothing.
    static void check_not_in_use(const std::filesystem::path& folder);

    Record load() override;
    void flush(const Record& record) override;

    /// Copies the file as it was found aside, and tells where, before it is replaced.
    void keep_aside(Taken taken) override;

    bool saves() const override { return trouble_.empty(); }

    /// The next notice, each once a run: where a stored game is kept aside, for each copy whose OK the player
    /// has not given; or why this run saves nothing. A copy is looked for again as its notice is taken, so
    /// that no notice names one that is gone.
    std::optional<Notice> next_notice();

    /// Every notice due now, as next_notice takes them.
    std::vector<Notice> take_notices();

    /// The player has read the notice and pressed OK: a notice of a copy does not come back. False where
    /// the OK cannot be kept, and the notice comes back at the next start, as it says.
    static bool confirm(const Notice& notice);

    /// Why saving fails, for the player and in German; empty while it works.
    const std::string& trouble() const { return trouble_; }

private:
    /// How a notice tells of a copy: what happened, and how the sentence that names the copy begins. That
    /// names the stored game again, since a word on an OK that cannot be kept may come between.
    struct Telling {
        const char* what_happened;
        const char* it_lies;
    };
    static const Telling damaged_now;
    static const Telling journal_not_fitting;
    static const Telling damaged_in_play;
    static const Telling read_in_part_now;
    static const Telling none_read_now;
    static const Telling kept_earlier;
    static const Telling put_in_place;

    /// What tells the file under the name from one put in its place, and from itself changed by another.
    struct Stamp {
        std::uintmax_t device = 0;
        std::uintmax_t inode = 0;
        std::intmax_t size = 0;
        std::intmax_t modified = 0;  ///< In nanoseconds.

        bool is_of_the_same_file_as(const Stamp& other) const {
            return device == other.device && inode == other.inode;
        }
        bool operator==(const Stamp&) const = default;
    };
    /// The stamp of the file under the name now; none where nothing is there.
    std::optional<Stamp> stamp() const;
    bool is_ours(const Stamp& found, const Record& found_record) const;

    void claim_folder();
    void resolve();
    void cannot_read(const std::exception& error);
    /// Throws where the file is behind a link into a folder that is not there.
    void check_folder_is_there() const;
    void read();
    void write(const Record& record);
    void keep_found(const Telling& telling);
    std::filesystem::path copy_found(const Telling& telling);
    /// The one line on standard error for a file kept aside by this run.
    static void report_kept(const std::filesystem::path& copy, const Telling& telling);
    void tell_of_copy(const std::filesystem::path& copy, const Telling& telling);
    void report_trouble(std::string_view consequence, const std::exception& cause);

    std::filesystem::path as_named_;  ///< plenvik.db in the data folder.
    std::filesystem::path file_;      ///< The stored game by the one name that SQLite opens it by.
    FileLock lock_;                   ///< On the folder, so that it holds while files in it are renamed.
    KeptCopies kept_;
    Record saved_;
    /// The file that this run loaded or last saved, as it left it; none before it did either.
    std::optional<Stamp> ours_;
    bool keep_found_ = false;  ///< The file as it was found is to be copied aside before it is replaced.
    bool found_kept_ = false;  ///< It has been copied aside, or is to be.
    const Telling* found_telling_ = &read_in_part_now;  ///< How the copy of the file as it was found is told.
    /// Copies that hold the very game found now: an earlier run copied it and ended before its first save.
    /// They are told as this run finds again that it cannot take the game whole, or else at the first save.
    std::vector<std::filesystem::path> found_again_;
    bool load_failed_ = false;  ///< A game lies there that could not be loaded: this run saves nothing.
    bool journal_does_not_fit_ =
        false;  ///< The file found damaged at the start is whole without its journals.
    std::set<std::filesystem::path> told_;
    std::deque<Notice> notices_;
    std::string trouble_;
};

}  // namespace plenvik
