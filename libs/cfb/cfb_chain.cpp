#include "libs/cfb/cfb_chain.hpp"

#include <algorithm>
#include <cstdio>

#include "libs/cfb/cfb_output.hpp"

namespace kestrova {
namespace {

std::uint64_t chain_bound(const CompoundFile& file) {
  return file.data.size() / file.sector_size + 1;
}

std::string hex(std::uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", n);
  return buf;
}

}  // namespace

std::string cfb_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", b);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::expected<std::span<const std::uint8_t>, CfbError> cfb_sector_bytes(const CompoundFile& file,
                                                                        std::uint32_t sector) {
  const std::uint64_t start = (std::uint64_t{sector} + 1) * file.sector_size;
  if (sector >= kCfbFirstSpecial || start >= file.data.size()) {
    return std::unexpected(
        cfb_invalid("sector " + std::to_string(sector) + " is outside the file"));
  }
  const std::uint64_t end = std::min<std::uint64_t>(start + file.sector_size, file.data.size());
  return file.data.subspan(start, end - start);
}

std::optional<std::uint32_t> cfb_check_loops(std::span<const std::uint32_t> numbers) {
  std::vector<std::uint32_t> sorted(numbers.begin(), numbers.end());
  std::sort(sorted.begin(), sorted.end());
  const auto repeat = std::adjacent_find(sorted.begin(), sorted.end());
  if (repeat == sorted.end()) return std::nullopt;
  return *repeat;
}

std::expected<std::vector<std::uint32_t>, CfbError> cfb_chain_visit(
    const CompoundFile& file, std::uint32_t start, std::optional<std::uint64_t> count_limit) {
  const std::uint64_t bound = chain_bound(file);
  std::vector<std::uint32_t> chain;
  if (count_limit) chain.reserve(std::min(*count_limit, bound));
  for (std::uint32_t sector = start; sector != kCfbEndOfChain;) {
    if (count_limit && chain.size() >= *count_limit) break;
    if (sector > kCfbMaxRegularSector) {
      return std::unexpected(cfb_invalid("bad sector " + hex(sector) + " in a chain"));
    }
    if (chain.size() >= bound) {
      return std::unexpected(cfb_invalid("sector chain loops: more than " + std::to_string(bound) +
                                         " sectors in a " + std::to_string(file.data.size()) +
                                         "-byte file"));
    }
    chain.push_back(sector);
    if (count_limit && chain.size() >= *count_limit) break;
    if (sector >= file.fat.size()) {
      return std::unexpected(cfb_invalid("sector " + std::to_string(sector) + " has no FAT entry"));
    }
    sector = file.fat[sector];
  }
  if (const auto twice = cfb_check_loops(chain)) {
    return std::unexpected(
        cfb_invalid("sector chain loops: sector " + std::to_string(*twice) + " is visited twice"));
  }
  return chain;
}

std::expected<std::vector<std::uint8_t>, CfbError> cfb_read_chain(
    const CompoundFile& file, std::uint32_t start, std::optional<std::uint64_t> byte_limit) {
  std::optional<std::uint64_t> count_limit;
  if (byte_limit) count_limit = (*byte_limit + file.sector_size - 1) / file.sector_size;
  auto chain = cfb_chain_visit(file, start, count_limit);
  if (!chain) return std::unexpected(std::move(chain.error()));
  // Whole sectors, so that a last sector cut later by the limit never moves the buffer.
  const std::uint64_t wanted = chain->size() * file.sector_size;
  std::vector<std::uint8_t> out;
  cfb_reserve_output(out, std::min<std::uint64_t>(wanted, file.data.size()));
  for (std::size_t i = 0; i < chain->size(); ++i) {
    const std::uint32_t sector = (*chain)[i];
    const auto bytes = cfb_sector_bytes(file, sector);
    if (!bytes) return std::unexpected(bytes.error());
    if (bytes->size() < file.sector_size && i + 1 < chain->size()) {
      return std::unexpected(
          cfb_invalid("sector " + std::to_string(sector) +
                      " is cut short inside a chain (the file may be truncated)"));
    }
    out.insert(out.end(), bytes->begin(), bytes->end());
  }
  if (byte_limit && out.size() > *byte_limit) out.resize(*byte_limit);
  return out;
}

std::expected<std::vector<std::uint8_t>, CfbError> cfb_read_mini_chain(const CompoundFile& file,
                                                                       std::uint32_t start,
                                                                       std::uint64_t size) {
  if (file.mini_stream_error) return std::unexpected(*file.mini_stream_error);
  const std::uint64_t count = (size + kCfbMiniSectorSize - 1) / kCfbMiniSectorSize;
  std::vector<std::uint32_t> chain;
  chain.reserve(std::min<std::uint64_t>(count, file.mini_fat.size()));
  std::uint32_t sector = start;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (sector > kCfbMaxRegularSector)
      return std::unexpected(cfb_invalid("mini stream chain ends early"));
    chain.push_back(sector);
    if (sector >= file.mini_fat.size()) {
      return std::unexpected(cfb_invalid("mini sector has no mini FAT entry"));
    }
    sector = file.mini_fat[sector];
  }
  if (cfb_check_loops(chain)) return std::unexpected(cfb_invalid("mini sector chain loops"));
  std::vector<std::uint8_t> out;
  out.reserve(std::min<std::uint64_t>(size, file.mini_stream.size()));
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::uint64_t at = chain[i] * kCfbMiniSectorSize;
    if (at >= file.mini_stream.size()) {
      return std::unexpected(cfb_invalid("mini sector outside the mini stream"));
    }
    const std::uint64_t end =
        std::min<std::uint64_t>(at + kCfbMiniSectorSize, file.mini_stream.size());
    if (end - at < kCfbMiniSectorSize && i + 1 < chain.size()) {
      return std::unexpected(
          cfb_invalid("mini sector is cut short inside a chain (the file may be truncated)"));
    }
    out.insert(out.end(), file.mini_stream.begin() + static_cast<std::ptrdiff_t>(at),
               file.mini_stream.begin() + static_cast<std::ptrdiff_t>(end));
  }
  if (out.size() < size) return std::unexpected(cfb_invalid("stream is truncated"));
  out.resize(size);
  return out;
}

}  // namespace kestrova
