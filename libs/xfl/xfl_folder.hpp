#pragma once
// Unpacked XFL documents: the same files as in a zipped one, read through
// the caller's file access (the engine passes its file layer, which applies
// the access policy). Names follow the archive's rules, so nothing outside
// the document folder is ever asked for, and the same size limits and read
// budget hold.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libs/xfl/xfl_archive.hpp"

namespace kestrova {

// What the file access answers for one file of the folder.
struct XflFileRead {
  enum class Status : std::uint8_t { Read, Missing, TooLarge, Failed };
  Status status = Status::Missing;
  std::vector<std::uint8_t> bytes;  // Read: the whole file
  std::string error;                // Failed: the file access's own message
};

// Reads `relative_name` (slash-separated, normalised, inside the folder),
// answering TooLarge rather than reading more than `max_bytes`.
using XflFileReader =
    std::function<XflFileRead(std::string_view relative_name, std::uint64_t max_bytes)>;

struct XflFolder {
  XflFileReader read;
  std::uint64_t budget = kXflReadBudget;
};

// The file's bytes; nothing when there is no such file. A failed read
// leaves `budget` unchanged.
std::expected<std::optional<std::vector<std::uint8_t>>, XflError> xfl_read_folder_file(
    XflFolder& folder, std::string_view name);

}  // namespace kestrova
