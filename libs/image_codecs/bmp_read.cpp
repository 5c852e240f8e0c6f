// BMP and icon DIB reading: 1-32 bits per pixel, RLE4/RLE8, bit fields,
// V4/V5 headers with an embedded ICC profile.

#include <bit>
#include <cstring>

#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/general_codec.hpp"

namespace kestrova {
namespace {

struct Dib {
  std::uint32_t header = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows top to bottom
  std::uint16_t bpp = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours = 0;
  std::uint32_t masks[4] = {};
  std::size_t palette_at = 0;
  std::uint32_t palette_entry = 4;
};

LibraryResult<Dib> parse_dib(std::span<const std::uint8_t> d, std::size_t at) {
  if (!range_fits(at, 4, d.size())) return std::unexpected(library_malformed("truncated DIB header"));
  Dib dib;
  dib.header = load_le32(&d[at]);
  if (dib.header != 12 && dib.header < 40) {
    return std::unexpected(LibraryError{LibraryError::Kind::unsupported, "unsupported DIB header size"});
  }
  if (!range_fits(at, dib.header, d.size())) return std::unexpected(library_malformed("truncated DIB header"));
  const std::uint8_t* h = &d[at];
  if (dib.header == 12) {
    dib.width = load_le16(h + 4);
    dib.height = static_cast<std::int16_t>(load_le16(h + 6));
    dib.bpp = load_le16(h + 10);
    dib.palette_entry = 3;
  } else {
    dib.width = static_cast<std::int32_t>(load_le32(h + 4));
    dib.height = static_cast<std::int32_t>(load_le32(h + 8));
    dib.bpp = load_le16(h + 14);
    dib.compression = load_le32(h + 16);
    dib.colours = load_le32(h + 32);
  }
  dib.palette_at = at + dib.header;
  const bool fields = dib.compression == 3 || dib.compression == 6;
  if (fields && dib.header == 40) {
    const std::size_t n = dib.compression == 6 ? 4 : 3;
    if (!range_fits(dib.palette_at, 4 * n, d.size())) return std::unexpected(library_malformed("truncated bit masks"));
    for (std::size_t i = 0; i < n; ++i) dib.masks[i] = load_le32(&d[dib.palette_at + 4 * i]);
    dib.palette_at += 4 * n;
  } else if (dib.header >= 52) {
    for (std::size_t i = 0; i < (dib.header >= 56 ? 4u : 3u); ++i) dib.masks[i] = load_le32(h + 40 + 4 * i);
  }
  if (!fields) {
    if (dib.bpp == 16) dib.masks[0] = 0x7C00, dib.masks[1] = 0x3E0, dib.masks[2] = 0x1F, dib.masks[3] = 0;
    if (dib.bpp >= 24) dib.masks[0] = 0xFF0000, dib.masks[1] = 0xFF00, dib.masks[2] = 0xFF, dib.masks[3] = 0;
  }
  const bool ok_bpp = dib.bpp == 1 || dib.bpp == 4 || dib.bpp == 8 || dib.bpp == 16 ||
                      dib.bpp == 24 || dib.bpp == 32;
  const bool ok_comp = dib.compression == 0 || (dib.compression == 1 && dib.bpp == 8) ||
                       (dib.compression == 2 && dib.bpp == 4) ||
                       (fields && (dib.bpp == 16 || dib.bpp == 32));
  if (!ok_bpp || !ok_comp) {
    return std::unexpected(LibraryError{LibraryError::Kind::unsupported, "unsupported BMP compression or bit depth"});
  }
  if (dib.width <= 0 || dib.height == 0 || dib.height == INT32_MIN) {
    return std::unexpected(library_malformed("invalid BMP dimensions"));
  }
  return dib;
}

struct Channel {
  std::uint32_t mask;
  int shift;
  std::uint32_t max;
  std::uint8_t get(std::uint32_t v) const {
    if (!mask) return 255;
    return static_cast<std::uint8_t>((std::uint64_t{(v & mask) >> shift} * 255 + max / 2) / max);
  }
};

Channel channel(std::uint32_t mask) {
  if (!mask) return {0, 0, 1};
  const int shift = std::countr_zero(mask);
  return {mask, shift, mask >> shift};
}

std::uint32_t palette_size(const Dib& dib) {
  if (dib.bpp > 8) return 0;
  const std::uint32_t full = 1u << dib.bpp;
  return dib.colours == 0 || dib.colours > full ? full : dib.colours;
}

void put_palette(const Dib& dib, std::span<const std::uint8_t> d, std::uint32_t index,
                 std::uint8_t* px) {
  const std::uint64_t at = dib.palette_at + std::uint64_t{index} * dib.palette_entry;
  if (index >= palette_size(dib) || !range_fits(at, 3, d.size())) {
    px[0] = px[1] = px[2] = 0;
  } else {
    px[0] = d[at + 2], px[1] = d[at + 1], px[2] = d[at];
  }
}

void read_rle(std::span<const std::uint8_t> d, std::size_t p, const Dib& dib,
              std::vector<std::uint8_t>& out, std::uint32_t w, std::uint32_t h, bool top_down) {
  std::uint32_t x = 0, y = 0;
  auto put = [&](std::uint32_t index) {
    if (x < w && y < h) {
      std::uint8_t* px = &out[(std::size_t(top_down ? y : h - 1 - y) * w + x) * 4];
      put_palette(dib, d, index, px);
      px[3] = 255;
    }
    ++x;
  };
  const bool four = dib.compression == 2;
  while (p + 1 < d.size() && y < h) {
    const std::uint8_t n = d[p], v = d[p + 1];
    p += 2;
    if (n > 0) {
      for (std::uint32_t i = 0; i < n; ++i) put(four ? ((i & 1) ? v & 15 : v >> 4) : v);
      continue;
    }
    if (v == 0) {
      x = 0, ++y;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      if (p + 1 >= d.size()) break;
      x += d[p], y += d[p + 1];
      p += 2;
    } else {
      const std::size_t bytes = four ? (v + 1) / 2 : v;
      for (std::uint32_t i = 0; i < v && p + (four ? i / 2 : i) < d.size(); ++i) {
        const std::uint8_t b = d[p + (four ? i / 2 : i)];
        put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
      }
      p += bytes + (bytes & 1);
    }
  }
}

}  // namespace

LibraryResult<std::vector<std::uint8_t>> dib_read(std::span<const std::uint8_t> d,
                                                  std::size_t info, std::size_t pixels_at,
                                                  bool icon, const GeneralProbe& probe) {
  auto parsed = parse_dib(d, info);
  if (!parsed) return std::unexpected(parsed.error());
  const Dib& dib = *parsed;
  const std::uint32_t w = probe.width, h = probe.height;
  const bool top_down = dib.height < 0;
  const std::size_t bpp_out = channel_count(probe.kind);
  std::vector<std::uint8_t> out(std::size_t{w} * h * bpp_out, 0);
  if (pixels_at == 0) pixels_at = dib.palette_at + std::size_t{palette_size(dib)} * dib.palette_entry;
  if (dib.compression == 1 || dib.compression == 2) {
    read_rle(d, pixels_at, dib, out, w, h, top_down);
    return out;
  }
  const std::uint64_t stride = (std::uint64_t{w} * dib.bpp + 31) / 32 * 4;
  if (!range_fits(pixels_at, stride * h, d.size())) return std::unexpected(library_malformed("truncated pixel data"));
  const Channel r = channel(dib.masks[0]), g = channel(dib.masks[1]), b = channel(dib.masks[2]),
                a = channel(dib.masks[3]);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = &d[pixels_at + stride * (top_down ? y : h - 1 - y)];
    std::uint8_t* px = &out[std::size_t{y} * w * bpp_out];
    for (std::uint32_t x = 0; x < w; ++x, px += bpp_out) {
      std::uint8_t alpha = 255;
      if (dib.bpp <= 8) {
        const std::uint32_t bit = x * dib.bpp;
        const std::uint32_t index = (row[bit / 8] >> (8 - dib.bpp - bit % 8)) & ((1u << dib.bpp) - 1);
        put_palette(dib, d, index, px);
      } else {
        std::uint32_t v = 0;
        if (dib.bpp == 16) v = load_le16(row + 2 * x);
        if (dib.bpp == 24) v = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
        if (dib.bpp == 32) v = load_le32(row + 4 * x);
        px[0] = r.get(v), px[1] = g.get(v), px[2] = b.get(v);
        alpha = a.get(v);
      }
      if (bpp_out == 4) px[3] = alpha;
    }
  }
  if (icon && !(dib.bpp == 32 && dib.masks[3])) {
    // The AND mask follows the colour rows: set bits are transparent.
    const std::uint64_t mask_at = pixels_at + stride * h;
    const std::uint64_t mask_stride = (std::uint64_t{w} + 31) / 32 * 4;
    if (range_fits(mask_at, mask_stride * h, d.size())) {
      for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = &d[mask_at + mask_stride * (top_down ? y : h - 1 - y)];
        for (std::uint32_t x = 0; x < w; ++x) {
          if ((row[x / 8] >> (7 - x % 8)) & 1) out[(std::size_t{y} * w + x) * 4 + 3] = 0;
        }
      }
    }
  }
  return out;
}

LibraryResult<GeneralProbe> bmp_probe(std::span<const std::uint8_t> d) {
  if (d.size() < 18 || d[0] != 'B' || d[1] != 'M') return std::unexpected(library_malformed("BMP signature not found"));
  auto dib = parse_dib(d, 14);
  if (!dib) return std::unexpected(dib.error());
  if (dib->width > 0xFFFFFFFF || -dib->height > 0xFFFFFFFFll || dib->height > 0xFFFFFFFFll) {
    return std::unexpected(LibraryError{LibraryError::Kind::size_limit, {}});
  }
  GeneralProbe probe;
  probe.width = static_cast<std::uint32_t>(dib->width);
  probe.height = static_cast<std::uint32_t>(dib->height < 0 ? -dib->height : dib->height);
  const bool rle = dib->compression == 1 || dib->compression == 2;
  probe.kind = rle || (dib->bpp >= 16 && dib->masks[3] != 0) ? ColorKind::Rgba : ColorKind::Rgb;
  if (dib->header >= 124 && load_le32(&d[14 + 56]) == 0x4D424544) {  // 'MBED'
    const std::uint64_t at = 14 + std::uint64_t{load_le32(&d[14 + 112])};
    const std::uint64_t size = load_le32(&d[14 + 116]);
    if (size > 0 && range_fits(at, size, d.size())) {
      probe.icc_profile = std::vector<std::uint8_t>(d.begin() + at, d.begin() + at + size);
    }
  }
  return probe;
}

LibraryResult<std::vector<std::uint8_t>> bmp_read(std::span<const std::uint8_t> d,
                                                  const GeneralProbe& probe) {
  const std::uint32_t offset = load_le32(&d[10]);
  return dib_read(d, 14, offset, false, probe);
}

}  // namespace kestrova
