#pragma once
// A small compound-file writer for the tests: it lays out a directory of
// storages and streams in version 3 or 4 form (FAT, DIFAT, mini FAT, mini
// stream) and remembers where everything went, so a test can damage one
// field on purpose. The files it writes are checked against libgsf too.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::testing {

struct CfbSpecEntry {
  std::u16string name;
  bool storage = false;
  std::uint32_t parent = 0;  // index into the entries; 0 is the root
  std::string data;          // streams only
};

struct CfbLayout {
  std::uint16_t major_version = 3;
  std::uint16_t sector_shift = 9;
  std::uint32_t mini_cutoff = 4096;
};

struct CfbImage {
  std::string bytes;
  std::uint64_t sector_size = 512;
  std::vector<std::uint32_t> fat_sectors;
  std::uint32_t first_directory = 0;
  std::uint32_t first_mini_fat = 0;
  std::uint32_t first_mini_stream = 0;
  std::vector<std::uint32_t> start;  // per entry: first sector or mini sector

  std::uint64_t sector_offset(std::uint32_t sector) const { return (sector + 1ull) * sector_size; }
  std::uint64_t entry_offset(std::uint32_t entry) const {
    // Directory sectors are consecutive in these images.
    return sector_offset(first_directory) + 128ull * entry;
  }
  std::uint64_t fat_entry_offset(std::uint32_t sector) const {
    const std::uint64_t per = sector_size / 4;
    return sector_offset(fat_sectors[sector / per]) + 4 * (sector % per);
  }
  void put_u16(std::uint64_t at, std::uint16_t v) {
    bytes[at] = static_cast<char>(v);
    bytes[at + 1] = static_cast<char>(v >> 8);
  }
  void put_u32(std::uint64_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>(v >> (8 * i));
  }
  std::uint32_t get_u32(std::uint64_t at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  }
  void set_fat(std::uint32_t sector, std::uint32_t next) {
    put_u32(fat_entry_offset(sector), next);
  }
  std::uint32_t fat(std::uint32_t sector) const { return get_u32(fat_entry_offset(sector)); }
};

namespace cfb_detail {

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                        kDifSect = 0xFFFFFFFC, kNone = 0xFFFFFFFF;

// Links `children` as a balanced binary tree whose in-order walk is their order.
inline std::uint32_t link_tree(std::vector<std::uint32_t>& left, std::vector<std::uint32_t>& right,
                               const std::vector<std::uint32_t>& children, std::size_t lo,
                               std::size_t hi) {
  if (lo >= hi) return kNone;
  const std::size_t mid = lo + (hi - lo) / 2;
  const std::uint32_t node = children[mid];
  left[node] = link_tree(left, right, children, lo, mid);
  right[node] = link_tree(left, right, children, mid + 1, hi);
  return node;
}

inline void put(std::string& b, std::uint64_t at, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i)
    b[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace cfb_detail

// `entries[0]` is the root (its name is written as "Root Entry").
inline CfbImage make_compound_file(std::vector<CfbSpecEntry> entries, CfbLayout layout = {}) {
  using namespace cfb_detail;
  entries[0].name = u"Root Entry";
  entries[0].storage = true;
  const std::uint64_t S = std::uint64_t{1} << layout.sector_shift;
  const std::size_t n = entries.size();
  CfbImage img;
  img.sector_size = S;
  img.start.assign(n, kEnd);

  // Mini stream and regular streams.
  std::string mini;
  std::vector<std::uint32_t> mini_fat;
  std::vector<std::pair<std::uint32_t, const std::string*>> big;  // entry, data
  for (std::uint32_t i = 1; i < n; ++i) {
    const CfbSpecEntry& e = entries[i];
    if (e.storage || e.data.empty()) continue;
    if (e.data.size() < layout.mini_cutoff) {
      const auto first = static_cast<std::uint32_t>(mini.size() / 64);
      const std::size_t count = (e.data.size() + 63) / 64;
      for (std::size_t k = 0; k < count; ++k)
        mini_fat.push_back(k + 1 < count ? first + static_cast<std::uint32_t>(k) + 1 : kEnd);
      mini += e.data;
      mini.resize(mini.size() + (64 - mini.size() % 64) % 64, '\0');
      img.start[i] = first;
    } else {
      big.push_back({i, &e.data});
    }
  }
  const auto sectors_for = [&](std::uint64_t bytes) { return (bytes + S - 1) / S; };
  const std::uint64_t dir_sectors = sectors_for(128 * n);
  const std::uint64_t minifat_sectors = sectors_for(4 * mini_fat.size());
  const std::uint64_t mini_sectors = sectors_for(mini.size());
  std::uint64_t data_sectors = dir_sectors + minifat_sectors + mini_sectors;
  for (const auto& b : big)
    data_sectors += sectors_for(b.second->size());
  // FAT and DIFAT sectors also need FAT entries; grow until everything fits.
  const std::uint64_t per = S / 4;
  std::uint64_t fat_count = 1, difat_count = 0;
  for (;;) {
    difat_count = fat_count > 109 ? (fat_count - 109 + per - 2) / (per - 1) : 0;
    if (fat_count * per >= data_sectors + fat_count + difat_count) break;
    ++fat_count;
  }
  std::vector<std::uint32_t> fat(fat_count * per, kFree);
  std::uint32_t next = 0;
  for (std::uint64_t i = 0; i < fat_count; ++i) {
    img.fat_sectors.push_back(next);
    fat[next++] = kFatSect;
  }
  std::vector<std::uint32_t> difat_sectors;
  for (std::uint64_t i = 0; i < difat_count; ++i) {
    difat_sectors.push_back(next);
    fat[next++] = kDifSect;
  }
  const auto chain = [&](std::uint64_t count) {
    const std::uint32_t first = next;
    for (std::uint64_t i = 0; i < count; ++i, ++next)
      fat[next] = i + 1 < count ? next + 1 : kEnd;
    return count ? first : kEnd;
  };
  img.first_directory = chain(dir_sectors);
  img.first_mini_fat = chain(minifat_sectors);
  img.first_mini_stream = chain(mini_sectors);
  for (const auto& b : big)
    img.start[b.first] = chain(sectors_for(b.second->size()));
  const std::uint64_t total_sectors = next;

  std::string& out = img.bytes;
  out.assign((total_sectors + 1) * S, '\0');
  const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  out.replace(0, 8, sig, 8);
  put(out, 24, 0x3E, 2);
  put(out, 26, layout.major_version, 2);
  put(out, 28, 0xFFFE, 2);
  put(out, 30, layout.sector_shift, 2);
  put(out, 32, 6, 2);
  put(out, 40, layout.major_version >= 4 ? dir_sectors : 0, 4);
  put(out, 44, fat_count, 4);
  put(out, 48, img.first_directory, 4);
  put(out, 56, layout.mini_cutoff, 4);
  put(out, 60, img.first_mini_fat, 4);
  put(out, 64, minifat_sectors, 4);
  put(out, 68, difat_count ? difat_sectors[0] : kEnd, 4);
  put(out, 72, difat_count, 4);
  for (std::size_t i = 0; i < 109; ++i)
    put(out, 76 + 4 * i, i < fat_count ? img.fat_sectors[i] : kFree, 4);
  for (std::uint64_t d = 0; d < difat_count; ++d) {
    const std::uint64_t at = img.sector_offset(difat_sectors[d]);
    for (std::uint64_t w = 0; w + 1 < per; ++w) {
      const std::uint64_t k = 109 + d * (per - 1) + w;
      put(out, at + 4 * w, k < fat_count ? img.fat_sectors[k] : kFree, 4);
    }
    put(out, at + 4 * (per - 1), d + 1 < difat_count ? difat_sectors[d + 1] : kEnd, 4);
  }
  for (std::uint64_t i = 0; i < fat.size(); ++i)
    put(out, img.sector_offset(img.fat_sectors[i / per]) + 4 * (i % per), fat[i], 4);

  // Directory.
  std::vector<std::uint32_t> left(n, kNone), right(n, kNone), child(n, kNone);
  std::vector<std::vector<std::uint32_t>> kids(n);
  for (std::uint32_t i = 1; i < n; ++i)
    kids[entries[i].parent].push_back(i);
  for (std::uint32_t s = 0; s < n; ++s) {
    if (entries[s].storage) child[s] = link_tree(left, right, kids[s], 0, kids[s].size());
  }
  img.start[0] = mini.empty() ? kEnd : img.first_mini_stream;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint64_t at = img.sector_offset(img.first_directory) + 128ull * i;
    const std::u16string& name = entries[i].name;
    for (std::size_t u = 0; u < std::min<std::size_t>(name.size(), 31); ++u)
      put(out, at + 2 * u, name[u], 2);
    put(out, at + 64, 2 * (std::min<std::size_t>(name.size(), 31) + 1), 2);
    put(out, at + 66, i == 0 ? 5 : entries[i].storage ? 1 : 2, 1);
    put(out, at + 67, 1, 1);  // black
    put(out, at + 68, left[i], 4);
    put(out, at + 72, right[i], 4);
    put(out, at + 76, child[i], 4);
    put(out, at + 116, img.start[i], 4);
    put(out, at + 120, i == 0 ? mini.size() : entries[i].data.size(), 8);
  }
  for (std::uint32_t i = n; i < dir_sectors * S / 128; ++i) {
    const std::uint64_t at = img.sector_offset(img.first_directory) + 128ull * i;
    put(out, at + 68, kNone, 4);
    put(out, at + 72, kNone, 4);
    put(out, at + 76, kNone, 4);
  }
  for (std::size_t i = 0; i < mini_fat.size(); ++i)
    put(out,
        img.sector_offset(img.first_mini_fat + static_cast<std::uint32_t>(4 * i / S)) + (4 * i) % S,
        mini_fat[i], 4);
  for (std::uint64_t i = 0; i < mini.size(); i += S)
    out.replace(img.sector_offset(img.first_mini_stream + static_cast<std::uint32_t>(i / S)),
                std::min<std::uint64_t>(S, mini.size() - i), mini, i,
                std::min<std::uint64_t>(S, mini.size() - i));
  for (const auto& b : big) {
    for (std::uint64_t i = 0; i < b.second->size(); i += S)
      out.replace(img.sector_offset(img.start[b.first] + static_cast<std::uint32_t>(i / S)),
                  std::min<std::uint64_t>(S, b.second->size() - i), *b.second, i,
                  std::min<std::uint64_t>(S, b.second->size() - i));
  }
  return img;
}

inline std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace kestrova::testing
