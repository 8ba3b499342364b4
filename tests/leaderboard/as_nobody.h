#pragma once

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

namespace plenvik {

constexpr uid_t user_nobody = 65534;

/// While it lives, this process acts as user nobody, whom permissions bind as they do not bind the superuser.
/// Run by anyone else, it acts as that user, whom permissions bind already.
class AsNobody {
public:
    AsNobody() { EXPECT_TRUE(user_ != 0 || seteuid(user_nobody) == 0); }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    ~AsNobody() { EXPECT_EQ(seteuid(user_), 0); }

private:
    uid_t user_ = geteuid();
};

/// Makes the file nobody's, for the superuser's runs that act as nobody. Anyone else owns it already.
inline void give_to_nobody(const std::filesystem::path& file) {
    if (geteuid() == 0) {
        EXPECT_EQ(chown(file.c_str(), user_nobody, user_nobody), 0) << file;
    }
}

/// A new folder in `temp` that user nobody may enter and read, but not write.
inline std::filesystem::path closed_to_nobody(const std::filesystem::path& temp, const char* name) {
    namespace fs = std::filesystem;
    fs::permissions(temp, fs::perms{0755});
    fs::path folder = temp / name;
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms{0555});
    return folder;
}

}  // namespace plenvik
