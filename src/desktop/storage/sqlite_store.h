#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/file_lock.h"
#include "desktop/notice.h"
#include "desktop/storage/unread_notices.h"
#include "platform/store.h"

namespace plenvik {

/// Another copy of the game holds this record. what() says so to the player, in German.
class StoreInUse : public std::runtime_error {
public:
    StoreInUse();
};

/// Keeps the record in plenvik.db, and never loses one:
///  - A damaged file is moved aside, and a record that the game could not take whole is copied aside.
///  - A record that could not be read at the start is left alone; this run then saves nothing.
///  - A flush that fails leaves the last good record, and the next flush tries again.
/// Each spell of trouble, and each file kept aside, gets one line on standard error; the player is told of
/// the files kept aside at the start through notices, which come back at every start until the player has
/// confirmed them, and of the trouble while it lasts. A flush that changes nothing touches no disk.
class SqliteStore final : public Store {
public:
    /// Creates the folder if need be, and reads the record. Throws StoreInUse and nothing else.
    explicit SqliteStore(const std::filesystem::path& folder);

    /// Throws StoreInUse as the constructor would, but creates, reads and moves nothing.
    static void check_not_in_use(const std::filesystem::path& folder);

    Record load() override;
    void flush(const Record& record) override;

    /// Keeps a copy of the file as it was found at the next flush that writes.
    void keep_aside() override;

    /// Each notice once a run: where an earlier game is kept, from this run or one before it that the player
    /// did not confirm; or why this run saves nothing.
    std::vector<Notice> take_notices() { return std::exchange(notices_, {}); }

    /// The player has read the notice and pressed OK: it does not come back.
    void confirm(const Notice& notice) { unread_.confirm(notice); }

    /// Why saving fails, for the player and in German; empty while it works.
    const std::string& trouble() const { return trouble_; }

private:
    void claim_folder();
    void cannot_read(const std::exception& error, std::string_view reason);
    void write_keeping_found(const Record& record);
    void read();
    void write(const Record& record);
    void keep_found();
    void tell_where_kept(std::string_view what_happened, const std::filesystem::path& aside);
    void report_trouble(std::string_view consequence, const std::exception& cause);

    std::filesystem::path file_;
    FileLock lock_;  ///< On the folder, so that it holds while files in it are renamed.
    UnreadNotices unread_;
    Record saved_;
    bool may_replace_ = false;  ///< The record in the file is one that this run loaded or wrote.
    bool keep_found_ = false;
    std::vector<Notice> notices_;
    std::string trouble_;
};

}  // namespace plenvik
