#include "libs/image_codecs/exif_block.hpp"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "base/saturate.hpp"
#include "libs/image_codecs/byte_io.hpp"

namespace kestrova {
namespace {

constexpr std::uint16_t kTagOrientation = 274;
constexpr std::uint16_t kTagXResolution = 282;
constexpr std::uint16_t kTagYResolution = 283;
constexpr std::uint16_t kTagResolutionUnit = 296;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;

std::span<const std::uint8_t> skip_marker(std::span<const std::uint8_t> block) {
  static constexpr std::uint8_t kMarker[] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= 6 && std::memcmp(block.data(), kMarker, 6) == 0) return block.subspan(6);
  return block;
}

struct TiffView {
  std::span<const std::uint8_t> bytes;
  bool be = false;
  std::uint16_t u16(std::uint64_t at) const {
    return be ? load_be16(bytes.data() + at) : load_le16(bytes.data() + at);
  }
  std::uint32_t u32(std::uint64_t at) const {
    return be ? load_be32(bytes.data() + at) : load_le32(bytes.data() + at);
  }
  std::uint64_t u64(std::uint64_t at) const {
    return be ? load_be64(bytes.data() + at) : load_le64(bytes.data() + at);
  }
};

struct Entry {
  std::uint64_t offset;  // of the entry
  std::uint16_t tag;
  std::uint16_t type;
  std::uint64_t count;
  std::uint64_t value_field;  // offset of the value field
};

Entry read_entry(const TiffView& v, const IfdLocation& loc, std::uint64_t i) {
  const std::uint64_t at = loc.entries_start + i * loc.entry_size;
  Entry e{at, v.u16(at), v.u16(at + 2), 0, 0};
  e.count = loc.big_tiff ? v.u64(at + 4) : v.u32(at + 4);
  e.value_field = at + (loc.big_tiff ? 12 : 8);
  return e;
}

bool usable_orientation(const Entry& e) {
  return e.tag == kTagOrientation && e.count == 1 && (e.type == kShort || e.type == kLong);
}

std::uint32_t entry_small_value(const TiffView& v, const Entry& e) {
  return e.type == kShort ? v.u16(e.value_field) : v.u32(e.value_field);
}

// Where the value bytes of an entry lie, or none when outside the data.
std::optional<std::uint64_t> value_offset(const TiffView& v, const IfdLocation& loc,
                                          const Entry& e, std::uint64_t size) {
  const std::uint64_t inline_limit = loc.big_tiff ? 8 : 4;
  const std::uint64_t at =
      size <= inline_limit ? e.value_field : (loc.big_tiff ? v.u64(e.value_field) : v.u32(e.value_field));
  if (!range_fits(at, size, v.bytes.size())) return std::nullopt;
  return at;
}

std::optional<double> rational_value(const TiffView& v, const IfdLocation& loc, const Entry& e) {
  if (e.type != kRational || e.count != 1) return std::nullopt;
  const auto at = value_offset(v, loc, e, 8);
  if (!at) return std::nullopt;
  const std::uint32_t den = v.u32(*at + 4);
  if (den == 0) return std::nullopt;
  return static_cast<double>(v.u32(*at)) / static_cast<double>(den);
}

bool resolution_ok(double x) { return std::isfinite(x) && x > 0.0 && x <= 1'000'000.0; }

}  // namespace

std::optional<IfdLocation> tiff_locate_ifd0(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 4) return std::nullopt;
  IfdLocation loc;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    loc.big_endian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    loc.big_endian = true;
  } else {
    return std::nullopt;
  }
  const TiffView v{tiff, loc.big_endian};
  const std::uint16_t magic = v.u16(2);
  std::uint64_t ifd = 0;
  std::uint64_t tail = 4;
  if (magic == 42) {
    if (tiff.size() < 8) return std::nullopt;
    ifd = v.u32(4);
    if (ifd < 8 || !range_fits(ifd, 2, tiff.size())) return std::nullopt;
    loc.count = v.u16(ifd);
    loc.entries_start = ifd + 2;
  } else if (magic == 43) {
    if (tiff.size() < 16 || v.u16(4) != 8 || v.u16(6) != 0) return std::nullopt;
    ifd = v.u64(8);
    if (ifd < 16 || !range_fits(ifd, 8, tiff.size())) return std::nullopt;
    loc.count = v.u64(ifd);
    loc.entries_start = ifd + 8;
    loc.entry_size = 20;
    loc.big_tiff = true;
    tail = 8;
  } else {
    return std::nullopt;
  }
  std::uint64_t table = 0;
  if (__builtin_mul_overflow(loc.count, std::uint64_t{loc.entry_size}, &table) ||
      __builtin_add_overflow(table, tail, &table) ||
      !range_fits(loc.entries_start, table, tiff.size())) {
    return std::nullopt;
  }
  return loc;
}

std::uint16_t exif_orientation(std::span<const std::uint8_t> exif) {
  const auto tiff = skip_marker(exif);
  const auto loc = tiff_locate_ifd0(tiff);
  if (!loc) return 1;
  const TiffView v{tiff, loc->big_endian};
  for (std::uint64_t i = 0; i < loc->count; ++i) {
    const Entry e = read_entry(v, *loc, i);
    if (e.tag != kTagOrientation) continue;
    if (!usable_orientation(e)) return 1;
    const std::uint32_t value = entry_small_value(v, e);
    return value >= 1 && value <= 8 ? static_cast<std::uint16_t>(value) : 1;
  }
  return 1;
}

std::optional<std::vector<std::uint8_t>> exif_reset_orientation(
    std::span<const std::uint8_t> exif) {
  const auto tiff = skip_marker(exif);
  const std::size_t prefix = exif.size() - tiff.size();
  const auto loc = tiff_locate_ifd0(tiff);
  if (!loc) return std::nullopt;
  const TiffView v{tiff, loc->big_endian};
  std::vector<Entry> found;
  bool changes = false;
  for (std::uint64_t i = 0; i < loc->count; ++i) {
    const Entry e = read_entry(v, *loc, i);
    if (!usable_orientation(e)) continue;
    found.push_back(e);
    changes = changes || entry_small_value(v, e) != 1;
  }
  if (!changes) return std::nullopt;
  std::vector<std::uint8_t> out(exif.begin(), exif.end());
  for (const Entry& e : found) {
    std::uint8_t* p = out.data() + prefix + e.value_field;
    if (e.type == kShort) {
      loc->big_endian ? store_be16(p, 1) : store_le16(p, 1);
    } else {
      loc->big_endian ? store_be32(p, 1) : store_le32(p, 1);
    }
  }
  return out;
}

std::optional<std::pair<float, float>> exif_dpi(std::span<const std::uint8_t> exif) {
  const auto tiff = skip_marker(exif);
  const auto loc = tiff_locate_ifd0(tiff);
  if (!loc) return std::nullopt;
  const TiffView v{tiff, loc->big_endian};
  std::optional<Entry> unit, xres, yres;
  for (std::uint64_t i = 0; i < loc->count; ++i) {
    const Entry e = read_entry(v, *loc, i);
    if (e.tag == kTagResolutionUnit && !unit) unit = e;
    if (e.tag == kTagXResolution && !xres) xres = e;
    if (e.tag == kTagYResolution && !yres) yres = e;
  }
  double factor = 1.0;
  if (unit) {
    if (unit->type != kShort || unit->count != 1) return std::nullopt;
    const std::uint16_t u = v.u16(unit->value_field);
    if (u == 3) {
      factor = 2.54;
    } else if (u != 2) {
      return std::nullopt;
    }
  }
  if (!xres || !yres) return std::nullopt;
  const auto x = rational_value(v, *loc, *xres);
  const auto y = rational_value(v, *loc, *yres);
  if (!x || !y) return std::nullopt;
  const double dx = *x * factor;
  const double dy = *y * factor;
  if (!resolution_ok(dx) || !resolution_ok(dy)) return std::nullopt;
  return std::pair{static_cast<float>(dx), static_cast<float>(dy)};
}

}  // namespace kestrova

namespace kestrova {
namespace {

// r over 1, or n over 1000, halves away from zero.
std::pair<std::uint32_t, std::uint32_t> resolution_rational(double v) {
  const double r = std::round(v);
  if (std::abs(v - r) < 0.001) return {saturating_cast<std::uint32_t>(r), 1};
  return {saturating_cast<std::uint32_t>(std::round(v * 1000.0)), 1000};
}

struct Patcher {
  std::vector<std::uint8_t>& bytes;
  std::size_t base;
  bool be;
  void u16(std::uint64_t at, std::uint16_t v) {
    std::uint8_t* p = bytes.data() + base + at;
    be ? store_be16(p, v) : store_le16(p, v);
  }
  void u32(std::uint64_t at, std::uint32_t v) {
    std::uint8_t* p = bytes.data() + base + at;
    be ? store_be32(p, v) : store_le32(p, v);
  }
};

// Removes entries in place; the table keeps its length, zero-filled behind.
void ifd_remove_entries(Patcher& patch, const IfdLocation& loc,
                        const std::vector<std::uint64_t>& remove) {
  const std::uint64_t tail = loc.big_tiff ? 8 : 4;
  const std::uint64_t region = loc.count * loc.entry_size + tail;
  std::uint8_t* start = patch.bytes.data() + patch.base + loc.entries_start;
  std::vector<std::uint8_t> rebuilt;
  rebuilt.reserve(region);
  std::size_t r = 0;
  for (std::uint64_t i = 0; i < loc.count; ++i) {
    const std::uint64_t at = loc.entries_start + i * loc.entry_size;
    if (r < remove.size() && remove[r] == at) {
      ++r;
      continue;
    }
    rebuilt.insert(rebuilt.end(), start + i * loc.entry_size, start + (i + 1) * loc.entry_size);
  }
  const std::uint64_t kept = rebuilt.size() / loc.entry_size;
  rebuilt.insert(rebuilt.end(), start + loc.count * loc.entry_size,
                 start + loc.count * loc.entry_size + tail);
  rebuilt.resize(region, 0);
  std::memcpy(start, rebuilt.data(), region);
  if (loc.big_tiff) {
    std::uint8_t* p = start - 8;
    for (int i = 0; i < 8; ++i) {
      p[patch.be ? 7 - i : i] = static_cast<std::uint8_t>(kept >> (8 * i));
    }
  } else {
    patch.u16(loc.entries_start - 2, static_cast<std::uint16_t>(kept));
  }
}

void write_resolution_in_place(Patcher& patch, const TiffView& v, const IfdLocation& loc,
                               std::pair<float, float> dpi) {
  std::vector<std::uint64_t> remove;
  for (std::uint64_t i = 0; i < loc.count; ++i) {
    const Entry e = read_entry(v, loc, i);
    if (e.tag != kTagXResolution && e.tag != kTagYResolution && e.tag != kTagResolutionUnit) {
      continue;
    }
    if (e.tag == kTagResolutionUnit) {
      if (e.type == kShort && e.count == 1) {
        patch.u16(e.value_field, 2);
      } else {
        remove.push_back(e.offset);
      }
      continue;
    }
    const auto at = e.type == kRational && e.count == 1 ? value_offset(v, loc, e, 8) : std::nullopt;
    if (!at || v.u32(*at + 4) == 0) {
      remove.push_back(e.offset);
      continue;
    }
    const auto [num, den] =
        resolution_rational(e.tag == kTagXResolution ? dpi.first : dpi.second);
    patch.u32(*at, num);
    patch.u32(*at + 4, den);
  }
  if (!remove.empty()) ifd_remove_entries(patch, loc, remove);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> exif_prepare_for_write(
    std::span<const std::uint8_t> exif, std::optional<std::pair<float, float>> dpi) {
  std::vector<std::uint8_t> out;
  if (auto reset = exif_reset_orientation(exif)) {
    out = std::move(*reset);
  } else {
    out.assign(exif.begin(), exif.end());
  }
  const auto tiff = skip_marker(out);
  const std::size_t base = out.size() - tiff.size();
  const auto loc = tiff_locate_ifd0(tiff);
  if (loc) {
    Patcher patch{out, base, loc->big_endian};
    const std::uint64_t next = loc->entries_start + loc->count * loc->entry_size;
    std::memset(out.data() + base + next, 0, loc->big_tiff ? 8 : 4);
    if (dpi && resolution_ok(dpi->first) && resolution_ok(dpi->second)) {
      const auto current = exif_dpi(out);
      const bool same = current && std::abs(current->first - dpi->first) < 0.001 &&
                        std::abs(current->second - dpi->second) < 0.001;
      if (!same) write_resolution_in_place(patch, TiffView{skip_marker(out), loc->big_endian}, *loc, *dpi);
    }
  }
  if (out.size() == exif.size() && std::equal(out.begin(), out.end(), exif.begin())) {
    return std::nullopt;
  }
  return out;
}

}  // namespace kestrova
