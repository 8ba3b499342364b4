#include "database/wal.h"

#include <array>
#include <cstdint>
#include <string>

#include "database/files.h"

namespace plenvik {
namespace {

constexpr std::size_t header_size = 32;
constexpr std::size_t frame_header_size = 24;
constexpr std::uint32_t magic = 0x377f0682;  ///< The lowest bit says whether the checksums read big-endian.
constexpr std::uint32_t version = 3007000;

std::uint32_t big_endian(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
}

std::uint32_t little_endian(const unsigned char* bytes) {
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 |
           std::uint32_t{bytes[0]};
}

using Checksum = std::array<std::uint32_t, 2>;

/// SQLite's checksum of the log, carried on from `sum` over whole pairs of words.
Checksum carried_on(Checksum sum, const unsigned char* bytes, std::size_t size, bool in_big_endian) {
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        sum[0] += (in_big_endian ? big_endian(bytes + at) : little_endian(bytes + at)) + sum[1];
        sum[1] += (in_big_endian ? big_endian(bytes + at + 4) : little_endian(bytes + at + 4)) + sum[0];
    }
    return sum;
}

/// One frame as its header gives it.
struct Frame {
    const unsigned char* header;
    std::uint32_t page() const { return big_endian(header); }
    bool ends_a_transaction() const { return big_endian(header + 4) != 0; }
    Checksum stored() const { return {big_endian(header + 16), big_endian(header + 20)}; }
    bool of_run(const unsigned char* salts) const {
        return big_endian(header + 8) == big_endian(salts) &&
               big_endian(header + 12) == big_endian(salts + 4);
    }
    /// Whether it checks, carried on from the checksum before it.
    bool checks(Checksum before, const unsigned char* salts, std::size_t page_size,
                bool in_big_endian) const {
        const Checksum sum = carried_on(carried_on(before, header, 8, in_big_endian),
                                        header + frame_header_size, page_size, in_big_endian);
        return page() != 0 && of_run(salts) && sum == stored();
    }
};

WalReading read(const std::string& bytes) {
    WalReading reading;
    if (bytes.size() < header_size) {
        return reading;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool in_big_endian = (big_endian(header) & 1) != 0;
    const std::uint32_t page_size = big_endian(header + 8);
    const bool page_size_fits = page_size >= 512 && page_size <= 65536 && (page_size & (page_size - 1)) == 0;
    // A header that does not check cannot be trusted for its page size either; SQLite only makes the sizes
    // that fit, and a damaged one is read here as the most common.
    const std::size_t frame_page = page_size_fits ? page_size : 4096;
    const Checksum header_sum = carried_on({0, 0}, header, 24, in_big_endian);
    reading.header_checks = (big_endian(header) & ~1U) == magic && big_endian(header + 4) == version &&
                            page_size_fits &&
                            header_sum == Checksum{big_endian(header + 24), big_endian(header + 28)};
    const std::size_t frame_size = frame_header_size + frame_page;
    const std::size_t frames = (bytes.size() - header_size) / frame_size;
    const auto frame = [&](std::size_t number) { return Frame{header + header_size + number * frame_size}; };
    // The run is the header's, or where the header does not check, the first frame's.
    const unsigned char* salts = reading.header_checks || frames == 0 ? header + 16 : frame(0).header + 8;
    std::size_t number = 0;
    Checksum sum = {big_endian(header + 24), big_endian(header + 28)};
    if (reading.header_checks) {
        std::size_t read = 0;
        for (; number < frames && frame(number).checks(sum, salts, frame_page, in_big_endian); ++number) {
            sum = frame(number).stored();
            if (frame(number).ends_a_transaction()) {
                ++reading.transactions_read;
                reading.frames_read = number + 1;
            }
            read = number + 1;
        }
        number = read;
    }
    // Beyond the first frame that does not check, each of the run's frames that checks against the one before
    // it was written whole, and what SQLite passes over.
    for (std::size_t after = number + 1; after < frames; ++after) {
        if (frame(after).checks(frame(after - 1).stored(), salts, frame_page, in_big_endian)) {
            ++reading.frames_passed_over;
            reading.transactions_passed_over += frame(after).ends_a_transaction() ? 1 : 0;
        }
    }
    if (!reading.header_checks && frames > 0 && frame(0).checks(sum, salts, frame_page, in_big_endian)) {
        ++reading.frames_passed_over;
        reading.transactions_passed_over += frame(0).ends_a_transaction() ? 1 : 0;
    }
    return reading;
}

}  // namespace

WalReading read_wal(const std::filesystem::path& wal) {
    return read(lies_there(wal) ? read_whole(wal) : std::string());
}

}  // namespace plenvik
