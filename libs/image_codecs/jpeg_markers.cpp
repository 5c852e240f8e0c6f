#include "libs/image_codecs/jpeg_markers.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/utf8.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/exif_block.hpp"
#include "libs/image_codecs/xmp_packet.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kExtendedXmpId("http://ns.adobe.com/xmp/extension/\0", 35);

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool is_frame_marker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool standalone_marker(std::uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD8); }

struct IccChunk {
  std::uint8_t sequence;
  std::uint8_t count;
  std::span<const std::uint8_t> data;
};

std::optional<std::vector<std::uint8_t>> join_icc(std::vector<IccChunk> chunks) {
  if (chunks.empty()) return std::nullopt;
  std::stable_sort(chunks.begin(), chunks.end(),
                   [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  if (chunks.size() > 1) {
    if (chunks.size() != chunks[0].count) return std::nullopt;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (chunks[i].sequence != i + 1 || chunks[i].count != chunks[0].count) return std::nullopt;
    }
  }
  std::vector<std::uint8_t> out;
  for (const auto& c : chunks) out.insert(out.end(), c.data.begin(), c.data.end());
  return out;
}

void read_jfif(std::span<const std::uint8_t> p, std::optional<std::pair<float, float>>& jfif) {
  const std::uint16_t x = load_be16(&p[8]);
  const std::uint16_t y = load_be16(&p[10]);
  if (x == 0 || y == 0) return;
  if (p[7] == 1) {
    jfif = std::pair{float(x), float(y)};
  } else if (p[7] == 2) {
    jfif = std::pair{static_cast<float>(x * 2.54), static_cast<float>(y * 2.54)};
  } else {
    jfif.reset();
  }
}

void read_xmp(std::span<const std::uint8_t> p, JpegMetadata& meta) {
  std::string_view text(reinterpret_cast<const char*>(p.data()) + 29, p.size() - 29);
  if (!utf8_is_valid(text)) return;
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  meta.xmp = std::string(text);
}

}  // namespace

std::optional<std::pair<float, float>> photoshop_dpi(std::span<const std::uint8_t> r) {
  std::size_t p = 0;
  while (p + 6 < r.size()) {
    const std::size_t name_field = (r[p + 6] & ~1u) + 2;
    const std::size_t size_at = p + 6 + name_field;
    if (size_at + 4 > r.size()) return std::nullopt;
    const std::uint32_t size = load_be32(&r[size_at]);
    const std::size_t data = size_at + 4;
    if (std::memcmp(&r[p], "8BIM", 4) == 0 && load_be16(&r[p + 4]) == 1005) {
      if (size < 16 || !range_fits(data, size, r.size())) return std::nullopt;
      const double x = load_be32(&r[data]) / 65536.0;
      const double y = load_be32(&r[data + 8]) / 65536.0;
      if (x <= 0 || y <= 0 || x > 1'000'000 || y > 1'000'000) return std::nullopt;
      return std::pair{static_cast<float>(x), static_cast<float>(y)};
    }
    p = data + size + (size & 1);
  }
  return std::nullopt;
}

JpegMetadata jpeg_metadata_scan(std::span<const std::uint8_t> data) {
  JpegMetadata meta;
  std::vector<IccChunk> icc;
  std::vector<std::uint8_t> photoshop;
  std::optional<std::pair<float, float>> jfif;
  std::size_t p = 2;
  while (p + 4 <= data.size() && data[p] == 0xFF) {
    const std::uint8_t m = data[p + 1];
    if (standalone_marker(m)) {
      p += 2;
      continue;
    }
    if (m == 0xFF) {
      p += 1;
      continue;
    }
    if (m == 0xD9 || m == 0xDA) break;
    const std::size_t len = load_be16(&data[p + 2]);
    if (len < 2 || p + 2 + len > data.size()) break;
    const auto payload = data.subspan(p + 4, len - 2);
    if (m == 0xE0 && payload.size() >= 12 && starts_with(payload, std::string_view("JFIF\0", 5))) {
      read_jfif(payload, jfif);
    } else if (m == 0xE1 && payload.size() >= 6) {
      if (starts_with(payload, std::string_view("Exif\0\0", 6))) {
        if (!meta.exif) meta.exif = std::vector<std::uint8_t>(payload.begin() + 6, payload.end());
      } else if (payload.size() >= 29 && starts_with(payload, kXmpId) && !meta.xmp) {
        read_xmp(payload, meta);
      }
    } else if (m == 0xE2 && payload.size() >= 14 &&
               starts_with(payload, std::string_view("ICC_PROFILE\0", 12))) {
      icc.push_back({payload[12], payload[13], payload.subspan(14)});
    } else if (m == 0xED && payload.size() >= 14 &&
               starts_with(payload, std::string_view("Photoshop 3.0\0", 14))) {
      if (photoshop.size() < (std::size_t{1} << 24)) {
        photoshop.insert(photoshop.end(), payload.begin() + 14, payload.end());
      }
    } else if (m == 0xEE && payload.size() >= 12 && starts_with(payload, "Adobe")) {
      meta.adobe_found = true;
      meta.adobe_transform = payload[11];
    } else if (is_frame_marker(m) && payload.size() >= 6 && !meta.frame_found) {
      meta.frame_found = true;
      meta.height = load_be16(&payload[1]);
      meta.width = load_be16(&payload[3]);
      meta.components = payload[5];
    }
    p += 2 + len;
  }
  meta.icc_profile = join_icc(std::move(icc));
  if (!photoshop.empty()) meta.photoshop = std::move(photoshop);
  if (meta.photoshop) meta.dpi = photoshop_dpi(*meta.photoshop);
  if (!meta.dpi && meta.xmp) meta.dpi = xmp_dpi(*meta.xmp);
  if (!meta.dpi && meta.exif) meta.dpi = exif_dpi(*meta.exif);
  if (!meta.dpi) meta.dpi = jfif;
  return meta;
}

std::optional<JpegFrameType> jpeg_find_frame_type(std::span<const std::uint8_t> data) {
  if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  std::size_t p = 2;
  while (p + 2 <= data.size()) {
    if (data[p] != 0xFF) return std::nullopt;
    const std::uint8_t m = data[p + 1];
    if (m == 0xFF) {
      ++p;
      continue;
    }
    if (standalone_marker(m)) {
      p += 2;
      continue;
    }
    if (m == 0xDA || m == 0xD9) return std::nullopt;
    if (p + 4 > data.size()) return std::nullopt;
    const std::size_t len = load_be16(&data[p + 2]);
    if (is_frame_marker(m)) {
      if (p + 5 > data.size()) return std::nullopt;
      return JpegFrameType{m, data[p + 4]};
    }
    p += 2 + len;
  }
  return std::nullopt;
}

std::optional<JpegMarkerPass> jpeg_marker_pass(std::span<const std::uint8_t> data) {
  JpegMarkerPass pass;
  bool scan_seen = false;
  std::size_t p = 2;
  const std::size_t n = data.size();
  while (true) {
    if (p >= n) break;
    if (data[p] != 0xFF) {
      const auto* next = static_cast<const std::uint8_t*>(std::memchr(&data[p], 0xFF, n - p));
      if (!next) break;
      p = static_cast<std::size_t>(next - data.data());
      continue;
    }
    if (p + 1 >= n) break;
    const std::uint8_t m = data[p + 1];
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
      p += 2;
      continue;
    }
    if (m == 0xFF) {
      p += 1;
      continue;
    }
    if (m == 0xD9) return pass;
    if (n - p < 4) break;
    const std::size_t end = std::min<std::size_t>(p + 2 + load_be16(&data[p + 2]), n);
    if (m != 0xDA) {
      if (p + 2 + load_be16(&data[p + 2]) > n) break;
      p = end;
      continue;
    }
    // The scan runs to the first marker that is not stuffing or a restart.
    std::size_t q = end;
    while (q + 1 < n) {
      if (data[q] == 0xFF) {
        const std::uint8_t b = data[q + 1];
        if (b != 0x00 && b != 0xFF && !(b >= 0xD0 && b <= 0xD7)) break;
      }
      ++q;
    }
    if (q + 1 >= n) {
      if (!scan_seen && end >= n) return std::nullopt;
      pass.scan_bytes += n - end;
      pass.cut = true;
      return pass;
    }
    pass.scan_bytes += q - end;
    if (q > end) scan_seen = true;
    p = q;
  }
  if (!scan_seen) return std::nullopt;
  pass.cut = true;
  return pass;
}

std::optional<std::vector<std::uint8_t>> jpeg_without_extended_xmp(
    std::span<const std::uint8_t> data) {
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  std::size_t p = 2;
  while (p + 4 <= data.size() && data[p] == 0xFF) {
    const std::uint8_t m = data[p + 1];
    if (standalone_marker(m)) {
      p += 2;
      continue;
    }
    if (m == 0xFF) {
      p += 1;
      continue;
    }
    if (m == 0xD9 || m == 0xDA) break;
    const std::size_t end = std::min<std::size_t>(p + 2 + load_be16(&data[p + 2]), data.size());
    const auto payload = data.subspan(std::min(p + 4, end), end - std::min(p + 4, end));
    if (m == 0xE1 && starts_with(payload, kExtendedXmpId)) cuts.emplace_back(p, end);
    if (end <= p) break;
    p = end;
  }
  if (cuts.empty()) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(data.size());
  std::size_t copied = 0;
  for (const auto& [from, to] : cuts) {
    out.insert(out.end(), data.begin() + copied, data.begin() + from);
    copied = to;
  }
  out.insert(out.end(), data.begin() + copied, data.end());
  return out;
}

}  // namespace kestrova
