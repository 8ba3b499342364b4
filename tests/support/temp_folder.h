#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace plenvik {

/// Gives the owner back the right to list and change each folder under `folder`, the folder too, which a test
/// may have closed to see a refusal: a folder without it keeps what it holds.
inline void open_to_owner(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walk;
    for (fs::recursive_directory_iterator entry(folder, walk), end; !walk && entry != end;
         entry.increment(walk)) {
        // Before the walk enters it; a link is left alone, since it may point out of the folder.
        if (entry->symlink_status(ignored).type() == fs::file_type::directory) {
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}

/// A new, empty folder that goes away with everything in it. Where something cannot be removed, the process
/// ends at once with the cause, so that the test that left it fails rather than a later run finding it.
class TempFolder {
public:
    TempFolder() {
        std::string name = std::filesystem::temp_directory_path() / "plenvik-XXXXXX";
        if (!mkdtemp(name.data())) {
            throw std::system_error(errno, std::generic_category(), name);
        }
        path_ = name;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        open_to_owner(path_);
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (error || std::filesystem::exists(path_, error)) {
            const std::string message = "cannot remove " + path_.string() + ": " +
                                        (error ? error.message() : "it is still there") + '\n';
            std::fputs(message.c_str(), stderr);
            std::abort();
        }
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& file) {
    std::ostringstream content;
    content << std::ifstream(file, std::ios::binary).rdbuf();
    return content.str();
}

inline void write_file(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

/// Every file in the folder, with its size and a hash of what it holds: short enough to be shown.
inline std::map<std::string, std::string> files_in(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string content = file.is_regular_file() ? read_file(file) : "";
        files[file.path().filename()] = std::to_string(content.size()) + " bytes, hash " +
                                        std::to_string(std::hash<std::string>{}(content));
    }
    return files;
}

}  // namespace plenvik
