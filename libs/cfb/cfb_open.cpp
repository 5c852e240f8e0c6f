#include <algorithm>
#include <utility>

#include "libs/cfb/cfb_bytes.hpp"
#include "libs/cfb/cfb_chain.hpp"
#include "libs/cfb/cfb_directory.hpp"
#include "libs/cfb/compound_file.hpp"

namespace kestrova {
namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatSlots = 109;

using Failure = std::optional<CfbError>;

struct Header {
  std::uint16_t sector_shift = 0;
  std::uint32_t fat_sectors = 0;
  std::uint32_t first_directory = 0;
  std::uint32_t first_mini_fat = 0;
  std::uint32_t first_difat = 0;
};

bool is_compound(std::span<const std::uint8_t> data) {
  return data.size() >= kHeaderSize &&
         std::equal(std::begin(kSignature), std::end(kSignature), data.begin()) &&
         data[28] == 0xFE && data[29] == 0xFF;
}

std::expected<Header, CfbError> read_header(CompoundFile& file) {
  const auto data = file.data;
  Header h;
  h.sector_shift = cfb_u16(data, 30);
  if (h.sector_shift != 9 && h.sector_shift != 12) {
    return std::unexpected(cfb_invalid("sector shift " + std::to_string(h.sector_shift)));
  }
  const std::uint16_t mini_shift = cfb_u16(data, 32);
  if (mini_shift != 6)
    return std::unexpected(cfb_invalid("mini sector shift " + std::to_string(mini_shift)));
  std::copy_n(data.begin() + 8, 16, file.clsid.begin());
  file.major_version = cfb_u16(data, 26);
  file.sector_size = std::uint64_t{1} << h.sector_shift;
  h.fat_sectors = cfb_u32(data, 44);
  h.first_directory = cfb_u32(data, 48);
  file.mini_stream_cutoff = cfb_u32(data, 56);
  h.first_mini_fat = cfb_u32(data, 60);
  h.first_difat = cfb_u32(data, 68);
  return h;
}

// The FAT's sector numbers: the header's 109 slots, then the DIFAT chain,
// special values skipped wherever they stand.
std::expected<std::vector<std::uint32_t>, CfbError> fat_sector_list(const CompoundFile& file,
                                                                    const Header& h) {
  const std::uint64_t length = file.data.size();
  const std::uint64_t bound = (length >> h.sector_shift) + 1;
  std::vector<std::uint32_t> list;
  for (std::size_t i = 0; i < kHeaderDifatSlots; ++i) {
    const std::uint32_t sector = cfb_u32(file.data, 76 + 4 * i);
    if (sector < kCfbFirstSpecial) list.push_back(sector);
  }
  std::uint64_t difat_sectors = 0;
  const std::size_t words = file.sector_size / 4;
  for (std::uint32_t next = h.first_difat;
       next < kCfbFirstSpecial && list.size() < h.fat_sectors;) {
    if (++difat_sectors > bound) {
      return std::unexpected(cfb_invalid("DIFAT chain loops: more than " + std::to_string(bound) +
                                         " sectors in a " + std::to_string(length) + "-byte file"));
    }
    const auto bytes = cfb_sector_bytes(file, next);
    if (!bytes || bytes->size() < file.sector_size) {
      return std::unexpected(
          cfb_invalid("sector " + std::to_string(next) + " is outside the file"));
    }
    for (std::size_t w = 0; w + 1 < words; ++w) {
      const std::uint32_t sector = cfb_u32(*bytes, 4 * w);
      if (sector < kCfbFirstSpecial) list.push_back(sector);
    }
    next = cfb_u32(*bytes, 4 * (words - 1));
  }
  list.resize(std::min<std::size_t>(list.size(), h.fat_sectors));
  if (const auto twice = cfb_check_loops(list)) {
    return std::unexpected(
        cfb_invalid("FAT sector " + std::to_string(*twice) + " is listed twice"));
  }
  return list;
}

Failure read_fat(CompoundFile& file, std::span<const std::uint32_t> sectors) {
  file.fat.reserve(sectors.size() * (file.sector_size / 4));
  for (std::uint32_t sector : sectors) {
    const auto bytes = cfb_sector_bytes(file, sector);
    if (!bytes || bytes->size() < file.sector_size) {
      return cfb_invalid("sector " + std::to_string(sector) + " is outside the file");
    }
    for (std::size_t at = 0; at < bytes->size(); at += 4)
      file.fat.push_back(cfb_u32(*bytes, at));
  }
  return std::nullopt;
}

Failure read_directory(CompoundFile& file, const Header& h) {
  auto stream = cfb_read_chain(file, h.first_directory, std::nullopt);
  if (!stream) return stream.error();
  const std::uint64_t count = stream->size() / 128;
  if (count > file.max_entries) {
    return CfbError{CfbErrorKind::Limit, std::to_string(count) +
                                             " directory entries, the limit is " +
                                             std::to_string(file.max_entries)};
  }
  file.entries = cfb_parse_directory(*stream, file.major_version);
  if (file.entries.empty()) return cfb_invalid("empty directory");
  if (file.entries[0].kind != CfbEntryKind::Root) {
    return cfb_invalid("first directory entry is not the root");
  }
  return std::nullopt;
}

Failure read_mini_fat(CompoundFile& file, const Header& h) {
  if (h.first_mini_fat >= kCfbFirstSpecial) return std::nullopt;
  auto bytes = cfb_read_chain(file, h.first_mini_fat, std::nullopt);
  if (!bytes) return bytes.error();
  file.mini_fat.reserve(bytes->size() / 4);
  for (std::size_t at = 0; at + 4 <= bytes->size(); at += 4)
    file.mini_fat.push_back(cfb_u32(*bytes, at));
  return std::nullopt;
}

// A broken mini stream leaves the file open: streams in regular sectors stay
// readable and every small stream reports the stored error.
void read_mini_stream(CompoundFile& file) {
  const CfbEntry& root = file.entries[0];
  if (root.start_sector >= kCfbFirstSpecial || root.size == 0) return;
  const std::uint64_t limit = std::min<std::uint64_t>(root.size, file.data.size());
  auto bytes = cfb_read_chain(file, root.start_sector, limit);
  if (bytes) {
    file.mini_stream = std::move(*bytes);
  } else {
    file.mini_stream_error = std::move(bytes.error());
  }
}

}  // namespace

std::expected<CompoundFile, CfbError> cfb_open(std::span<const std::uint8_t> data,
                                               std::uint64_t max_stream_bytes,
                                               std::uint64_t max_entries) {
  if (!is_compound(data)) return std::unexpected(CfbError{CfbErrorKind::NotCompound, {}});
  CompoundFile file;
  file.data = data;
  file.max_stream_bytes = max_stream_bytes;
  file.max_entries = max_entries;
  const auto header = read_header(file);
  if (!header) return std::unexpected(header.error());
  const std::uint64_t bound = (data.size() >> header->sector_shift) + 1;
  if (header->fat_sectors > bound) {
    return std::unexpected(cfb_invalid(std::to_string(header->fat_sectors) + " FAT sectors in a " +
                                       std::to_string(data.size()) + "-byte file"));
  }
  const auto fat_sectors = fat_sector_list(file, *header);
  if (!fat_sectors) return std::unexpected(fat_sectors.error());
  if (Failure f = read_fat(file, *fat_sectors)) return std::unexpected(std::move(*f));
  if (Failure f = read_directory(file, *header)) return std::unexpected(std::move(*f));
  if (Failure f = read_mini_fat(file, *header)) return std::unexpected(std::move(*f));
  read_mini_stream(file);
  if (Failure f = cfb_build_tree(file.entries)) return std::unexpected(std::move(*f));
  return file;
}

}  // namespace kestrova
