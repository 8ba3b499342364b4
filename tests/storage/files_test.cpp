/*
 * Checks the file layer below the store: that a file is written whole or not at all, that kept
 * bytes return to the disk, and that a name too long is refused with its own cause. The tests read
 * the order of system calls from a recording, which they clear just before the step they look at.
 * WholeFile runs its tests twice, with and without files that have no name at first.
 */
#include "database/files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "database/bytes_kept.h"
#include "database/database.h"
#include "database/descriptor.h"
#include "desktop/storage/causes.h"
#include "support/synced_folders.h"
#include "support/temp_folder.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

/// Where in the recorded calls `call` came first; none if it never came.
std::optional<std::size_t> first(const std::vector<std::string>& calls, const std::string& call) {
    const auto found = std::ranges::find(calls, call);
    return found == calls.end() ? std::nullopt : std::optional(found - calls.begin());
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::ranges::sort(names);
    return names;
}

class WholeFile : public testing::TestWithParam<bool> {
protected:
    /// Whether the file system makes files without a name, or each is drafted under a name first.
    static bool drafted() { return GetParam(); }

    bool write(const std::function<void(const Descriptor&)>& fill) {
        // Lives until write returns, so that the whole write sees a file system without unnamed
        // files.
        std::optional<NoUnnamedFiles> named_only;
        if (drafted()) {
            named_only.emplace();
        }
        return write_whole_file(file, 0600, draft, fill);
    }

    TempFolder folder;
    const fs::path file = folder.path() / "key";
    const fs::path draft = folder.path() / "key.draft";
};

TEST_P(WholeFile, IsOnTheDiskBeforeItHasItsNameAndLeavesNoDraft) {
    forget_synced_folders();
    ASSERT_TRUE(write([&](const Descriptor& made) { write_all(made, "secret", 6, file); }));
    EXPECT_EQ(read_file(file), "secret");
    const std::vector<std::string> calls = recorded_calls();
    const std::optional<std::size_t> synced = first(calls, synced_as(file));
    const std::optional<std::size_t> named = first(calls, "link " + file.string());
    ASSERT_TRUE(named);
    // The sync has to come before the link: once the name is there, a reader takes the bytes for
    // complete.
    EXPECT_TRUE(synced && *synced < *named) << "a power cut may leave the name on a file without its bytes";
    EXPECT_THAT(names_in(folder.path()), ElementsAre("key"));
}

TEST_P(WholeFile, CutOffByAnyErrorLeavesNothing) {
    EXPECT_THROW(write([&](const Descriptor& made) {
                     write_all(made, "secret", 6, file);
                     // Thrown after the bytes are written, when a draft would already hold them.
                     throw std::runtime_error("cut off");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(names_in(folder.path()).empty()) << "a draft may hold a secret";
}

INSTANTIATE_TEST_SUITE_P(UnnamedOrDrafted, WholeFile, testing::Bool(),
                         [](const auto& drafted) { return drafted.param ? "Drafted" : "Unnamed"; });

TEST(BytesKept, PutsTheBytesBackOnTheDisk) {
    const TempFolder folder;
    const fs::path file = folder.path() / "index";
    write_file(file, "as it was");
    {
        // The destructor puts the bytes back at the end of this block. The recording is cleared
        // just before that, so a sync found below belongs to the putting back.
        const BytesKept kept = BytesKept::whole(file);
        write_file(file, "changed since");
        forget_synced_folders();
    }
    EXPECT_EQ(read_file(file), "as it was");
    EXPECT_TRUE(first(recorded_calls(), synced_as(file))) << "a power cut may take the bytes put back";
}

TEST(TooLong, ANameThatItsFolderTakesWithNoJournalIsToldAsAPathTooLongIs) {
    const TempFolder folder;
    // With "-journal", 258 characters: beyond what a name may have, though the path is short.
    const fs::path file = folder.path() / std::string(250, 'x');
    for (const Database::Opening opening : {Database::Opening::to_write, Database::Opening::to_look}) {
        try {
            Database opened(file, std::chrono::seconds(0), opening);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.kind(), DatabaseError::Kind::too_long);
            EXPECT_EQ(error.file(), file);
            // A name may have 255 bytes, and "-journal" takes 8 of them, which leaves 247.
            EXPECT_EQ(
                why_not_read(error),
                "der Name ist mit 250 Zeichen zu lang (er belegt 250 Bytes, erlaubt sind höchstens 247)");
        }
    }
    // Neither way of opening may leave a file behind, not even an empty one.
    EXPECT_THAT(names_in(folder.path()), ElementsAre());
}

}  // namespace
}  // namespace plenvik
