#include "libs/cfb/cfb_directory.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "libs/cfb/cfb_bytes.hpp"
#include "libs/cfb/cfb_chain.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kEntrySize = 128;

CfbEntryKind kind_of(std::uint8_t type) {
  switch (type) {
    case 5:
      return CfbEntryKind::Root;
    case 1:
      return CfbEntryKind::Storage;
    case 2:
      return CfbEntryKind::Stream;
    default:
      return CfbEntryKind::Other;
  }
}

// Up to 32 UTF-16 units, cut at the first zero; a lone surrogate becomes
// U+FFFD and the unit after a lone high surrogate is read on its own.
std::string entry_name(std::span<const std::uint8_t> e) {
  const std::size_t units = std::min<std::size_t>(cfb_u16(e, 64), 64) / 2;
  std::string name;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t u = cfb_u16(e, 2 * i);
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t low = cfb_u16(e, 2 * i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    utf8_append(name, u);  // lone surrogates come out as U+FFFD
  }
  return name;
}

bool is_storage(const CfbEntry& e) {
  return e.kind == CfbEntryKind::Root || e.kind == CfbEntryKind::Storage;
}

}  // namespace

std::vector<CfbEntry> cfb_parse_directory(std::span<const std::uint8_t> stream,
                                          std::uint16_t major_version) {
  const std::size_t count = stream.size() / kEntrySize;
  std::vector<CfbEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto e = stream.subspan(i * kEntrySize, kEntrySize);
    CfbEntry& out = entries[i];
    out.name = entry_name(e);
    out.kind = kind_of(e[66]);
    out.left_sibling = cfb_u32(e, 68);
    out.right_sibling = cfb_u32(e, 72);
    out.child = cfb_u32(e, 76);
    std::copy_n(e.begin() + 80, 16, out.clsid.begin());
    out.state_bits = cfb_u32(e, 96);
    std::copy_n(e.begin() + 100, 8, out.created.begin());
    std::copy_n(e.begin() + 108, 8, out.modified.begin());
    out.start_sector = cfb_u32(e, 116);
    out.size = major_version < 4 ? cfb_u32(e, 120) : cfb_u64(e, 120);
  }
  return entries;
}

std::optional<CfbError> cfb_build_tree(std::vector<CfbEntry>& entries) {
  const std::size_t count = entries.size();
  const auto valid = [&](std::uint32_t index) { return index < count; };
  std::vector<bool> visited(count, false);
  visited[0] = true;
  std::vector<std::uint32_t> work = {0};
  std::vector<std::uint32_t> path;  // the in-order walk's stack
  while (!work.empty()) {
    const std::uint32_t storage = work.back();
    work.pop_back();
    std::vector<std::uint32_t> children;
    path.clear();
    std::uint32_t current = entries[storage].child;
    for (;;) {
      if (valid(current)) {
        if (visited[current]) {
          return cfb_invalid("directory entry " + std::to_string(current) + " is referenced twice");
        }
        visited[current] = true;
        path.push_back(current);
        current = entries[current].left_sibling;
        continue;
      }
      if (path.empty()) break;
      const std::uint32_t node = path.back();
      path.pop_back();
      children.push_back(node);
      current = entries[node].right_sibling;
    }
    for (std::uint32_t child : children) {
      entries[child].parent = storage;
      if (is_storage(entries[child])) work.push_back(child);
    }
    entries[storage].children = std::move(children);
  }
  return std::nullopt;
}

}  // namespace kestrova
