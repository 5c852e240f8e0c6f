#pragma once
// Reading zipped XFL documents (a modern .fla, or a zipped .xfl) from bytes
// in memory: the system's own zip reader, for one-disk archives with stored
// and Deflate entries and optional ZIP64 records. Every archive is treated
// as hostile: offsets and lengths are tested against the bytes there are,
// names may not leave the document, and limits bound the entry count, each
// entry's size, the expansion of compressed data and the total read.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrova {

inline constexpr std::uint64_t kXflReadBudget = 1024ull * 1024 * 1024;
inline constexpr std::uint64_t kXflMaxEntryBytes = 256ull * 1024 * 1024;
inline constexpr std::uint64_t kXflMaxEntries = 100'000;
inline constexpr std::uint64_t kXflMaxFolders = 32;

struct XflEntry {
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t data_offset = 0;  // in the archive, behind the local header
  std::uint32_t crc32 = 0;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
};

// An open archive. It views `data` without owning it: the caller keeps the
// bytes alive and unchanged while the archive exists. Reads lower `budget`,
// so a read needs the archive to itself.
struct XflArchive {
  std::span<const std::uint8_t> data;
  std::unordered_map<std::string, XflEntry> entries;  // by normalised name; no folders
  std::uint64_t budget = kXflReadBudget;
};

enum class XflErrorKind : std::uint8_t {
  NotZip,
  Damaged,         // detail: the reason
  DamagedEntry,    // name, detail: the reason
  ArchiveFeature,  // detail: the feature
  EntryFeature,    // name, detail: the feature
  EntryTooLarge,   // name
  TooLargeInAll,
  TooManyFiles,
  ExpansionTooLarge,  // name
  SharedBytes,        // name, other_name
  OutsideDocument,    // name
  DuplicateName,      // name
  TooDeep,            // name
  FileLayer,          // name, other_name: the file layer's own message (unpacked folders)
};

struct XflError {
  XflErrorKind kind = XflErrorKind::NotZip;
  std::string name;
  std::string other_name;
  std::string_view detail;  // one of the fixed reason or feature texts
  bool operator==(const XflError&) const = default;
};

std::string xfl_error_text(const XflError& error);

// Parses the end records and the whole central directory; nothing is
// decompressed.
std::expected<XflArchive, XflError> xfl_open_archive(std::span<const std::uint8_t> data);

// The entry's bytes, checked against its size and CRC-32; nothing when no
// file has exactly that name.
std::expected<std::optional<std::vector<std::uint8_t>>, XflError> xfl_read_entry_data(
    XflArchive& archive, std::string_view name);

// Where DOMDocument.xml lies: at the top, in one folder, in several.
struct XflDocumentRoot {
  enum class Kind : std::uint8_t { AtTop, InFolder, Several, Missing };
  Kind kind = Kind::Missing;
  std::vector<std::string> folders;  // InFolder: the one; Several: all, sorted by bytes
  bool operator==(const XflDocumentRoot&) const = default;
};
XflDocumentRoot xfl_read_document(const XflArchive& archive);

// The entry's name as a key: backslashes become slashes, empty and "."
// components go; "..", a leading slash, a NUL or a drive letter give
// OutsideDocument and more than 32 folders TooDeep. `shown` is the name
// errors carry.
std::expected<std::string, XflError> xfl_normalize_entry_name(std::string_view name,
                                                              std::string_view shown);

}  // namespace kestrova
