#pragma once
// Finding and reading a zip archive's end records: which end record to
// trust, where the central directory really starts (prepended bytes shift
// it), and how many records it holds.

#include <cstdint>
#include <expected>
#include <span>

#include "libs/xfl/xfl_archive.hpp"

namespace kestrova {

struct ZipDirectory {
  std::uint64_t count = 0;  // records
  std::uint64_t size = 0;   // bytes
  std::uint64_t start = 0;  // where the directory really starts
  std::uint64_t shift = 0;  // added to every stored offset
};

// The position of the end record to use: the highest candidate in the last
// 65,557 bytes whose directory adds up, or the lowest candidate when none
// does (so that reading it reports what is wrong).
std::expected<std::uint64_t, XflError> zip_find_end_record(std::span<const std::uint8_t> data);

// Reads the chosen end record with every check and its error.
std::expected<ZipDirectory, XflError> zip_read_end_record(std::span<const std::uint8_t> data,
                                                          std::uint64_t at);

}  // namespace kestrova
