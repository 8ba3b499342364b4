#pragma once

#include <filesystem>
#include <vector>

#include "desktop/notice.h"

namespace plenvik {

/// The notices that the player has not yet confirmed, kept in a file of the game's folder: neither an end
/// while one shows nor a crash or a power cut loses one, and each comes back at every start until its OK.
/// A file that cannot be read or written costs only the notices' return, which standard error then tells.
class UnreadNotices {
public:
    /// Reads what earlier runs left unconfirmed.
    explicit UnreadNotices(const std::filesystem::path& folder);

    /// Keeps the notice on disk before it returns. False if it is there already.
    bool add(const Notice& notice);

    /// Drops the notice from disk, if it is there.
    void confirm(const Notice& notice);

    /// In the order in which they came.
    const std::vector<Notice>& all() const { return notices_; }

private:
    void read();
    void write(const Notice& notice, const char* sql);

    std::filesystem::path file_;
    std::vector<Notice> notices_;
};

}  // namespace plenvik
