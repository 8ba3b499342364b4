#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace plenvik {

/// Bytes of a file as they were, put back when this goes unless kept: for what SQLite changes outside any
/// transaction that could take it back. It must go after SQLite has closed the file.
class BytesKept {
public:
    /// The whole file, if it is there: the index of a write-ahead log, which SQLite makes anew as it opens
    /// the database.
    static BytesKept whole(const std::filesystem::path& file);
    /// The first page of a database in rollback mode, which holds the header, where a switch to write-ahead
    /// logging marks the file at once. Nothing for a file that is missing, empty or logged ahead already.
    static BytesKept first_page_in_rollback_mode(const std::filesystem::path& file);

    /// The one moved from puts nothing back.
    BytesKept(BytesKept&& other) noexcept
        : file_(std::move(other.file_)),
          bytes_(std::exchange(other.bytes_, std::nullopt)),
          whole_(other.whole_) {}
    BytesKept& operator=(BytesKept&&) = delete;
    BytesKept(const BytesKept&) = delete;
    BytesKept& operator=(const BytesKept&) = delete;
    ~BytesKept();

    void keep() { bytes_.reset(); }

private:
    BytesKept(std::filesystem::path file, std::optional<std::string> bytes, bool whole)
        : file_(std::move(file)), bytes_(std::move(bytes)), whole_(whole) {}

    std::filesystem::path file_;
    std::optional<std::string> bytes_;
    bool whole_;  ///< Else the file's start, and what follows stays.
};

}  // namespace plenvik
