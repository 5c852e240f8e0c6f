#pragma once
// Reading Compound File Binary files (the OLE2 container of older .fla
// documents) from bytes already in memory. Strict and bounded: every sector
// chain is cut at the file's sector count and tested for repeats, the
// directory becomes a tree that refuses shared links, and sizes are held
// against the caller's limits. Nothing is ever written or repaired.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

enum class CfbEntryKind : std::uint8_t { Root, Storage, Stream, Other };

struct CfbEntry {
  std::optional<std::uint32_t> parent;  // absent for the root and for entries no storage reaches
  std::string name;                     // UTF-8
  std::vector<std::uint32_t> children;  // storages: the child tree in order
  std::array<std::uint8_t, 16> clsid{};
  std::array<std::uint8_t, 8> created{};
  std::array<std::uint8_t, 8> modified{};
  std::uint64_t size = 0;  // low 32 bits only below major version 4
  std::uint32_t state_bits = 0;
  std::uint32_t start_sector = 0;
  std::uint32_t left_sibling = 0;
  std::uint32_t right_sibling = 0;
  std::uint32_t child = 0;
  CfbEntryKind kind = CfbEntryKind::Other;
};

enum class CfbErrorKind : std::uint8_t { NotCompound, Invalid, NoEntry, Limit };

struct CfbError {
  CfbErrorKind kind = CfbErrorKind::Invalid;
  std::string sentence;  // empty for NotCompound
  bool operator==(const CfbError&) const = default;
};

// An opened file. It borrows `data` for its whole life: the caller keeps the
// bytes alive and unchanged while the CompoundFile exists.
struct CompoundFile {
  std::optional<CfbError> mini_stream_error;  // every mini-stream read fails with it
  std::vector<std::uint32_t> fat;
  std::vector<std::uint32_t> mini_fat;
  std::vector<std::uint8_t> mini_stream;
  std::vector<CfbEntry> entries;  // entry 0 is the root
  std::span<const std::uint8_t> data;
  std::uint64_t max_stream_bytes = 0;
  std::uint64_t max_entries = 0;
  std::array<std::uint8_t, 16> clsid{};
  std::uint64_t sector_size = 0;
  std::uint32_t mini_stream_cutoff = 0;
  std::uint16_t major_version = 0;
};

std::expected<CompoundFile, CfbError> cfb_open(std::span<const std::uint8_t> data,
                                               std::uint64_t max_stream_bytes,
                                               std::uint64_t max_entries);

// A stream's bytes, exactly its size. The limit is the smaller of
// `max_bytes` and the file's own; pass the largest u64 for the file's alone.
std::expected<std::vector<std::uint8_t>, CfbError> cfb_read_stream(const CompoundFile& file,
                                                                   std::uint64_t entry_index,
                                                                   std::uint64_t max_bytes);

// Every entry the root reaches, depth first, a storage before its children.
std::vector<std::uint32_t> cfb_walk_entries(const CompoundFile& file);

// The names from below the root down to the entry, joined by "/"; the root
// gives "". Nothing for an index out of range or an entry no storage reaches.
std::optional<std::string> cfb_entry_paths(const CompoundFile& file, std::uint64_t entry_index);

// What listing every path would cost, found in one linear walk: storages can
// nest as deep as the directory is long, and the paths of a deeply nested
// file add up quadratically, so a caller checks these before listing them.
struct CfbPathTotals {
  std::uint64_t max_depth = 0;   // storages above the deepest entry, plus one
  std::uint64_t path_bytes = 0;  // the bytes of every walked entry's path together
};
CfbPathTotals cfb_path_totals(const CompoundFile& file);

std::string cfb_error_text(const CfbError& error);

}  // namespace kestrova
