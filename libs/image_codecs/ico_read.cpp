// Icon files: the largest entry, stored as PNG or as a DIB with an AND mask.

#include <cstring>

#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"
#include "libs/image_codecs/general_codec.hpp"
#include "libs/image_codecs/image_convert.hpp"

namespace kestrova {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct IcoEntry {
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bpp = 0;
};

LibraryResult<IcoEntry> best_entry(std::span<const std::uint8_t> d) {
  if (d.size() < 6 || load_le16(&d[0]) != 0 || (load_le16(&d[2]) != 1 && load_le16(&d[2]) != 2)) {
    return std::unexpected(library_malformed("ICO directory not found"));
  }
  const std::size_t count = load_le16(&d[4]);
  if (count == 0 || 6 + 16 * count > d.size()) return std::unexpected(library_malformed("truncated ICO directory"));
  IcoEntry best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &d[6 + 16 * i];
    IcoEntry entry{load_le32(e + 8), load_le32(e + 12), e[0] ? e[0] : 256u, e[1] ? e[1] : 256u,
                   load_le16(e + 6)};
    const std::uint64_t area = std::uint64_t{entry.width} * entry.height;
    const std::uint64_t best_area = std::uint64_t{best.width} * best.height;
    if (i == 0 || area > best_area || (area == best_area && entry.bpp > best.bpp)) best = entry;
  }
  if (!range_fits(best.offset, best.size, d.size()) || best.size < 8) {
    return std::unexpected(library_malformed("an icon entry lies outside the file"));
  }
  return best;
}

bool is_png(std::span<const std::uint8_t> payload) {
  return payload.size() >= 8 && std::memcmp(payload.data(), kPngSignature, 8) == 0;
}

}  // namespace

LibraryResult<GeneralProbe> ico_probe(std::span<const std::uint8_t> d) {
  auto entry = best_entry(d);
  if (!entry) return std::unexpected(entry.error());
  const auto payload = d.subspan(entry->offset, entry->size);
  GeneralProbe probe;
  probe.kind = ColorKind::Rgba;
  if (is_png(payload)) {
    if (payload.size() < 24) return std::unexpected(library_malformed("truncated PNG icon"));
    probe.width = load_be32(&payload[16]);
    probe.height = load_be32(&payload[20]);
    return probe;
  }
  if (payload.size() < 12) return std::unexpected(library_malformed("truncated DIB header"));
  const std::uint32_t header = load_le32(&payload[0]);
  if (header < 40 || payload.size() < 16) {
    return std::unexpected(LibraryError{LibraryError::Kind::unsupported, "unsupported icon bitmap"});
  }
  const auto w = static_cast<std::int32_t>(load_le32(&payload[4]));
  const auto h = static_cast<std::int32_t>(load_le32(&payload[8]));
  if (w <= 0 || h <= 1) return std::unexpected(library_malformed("invalid icon dimensions"));
  probe.width = static_cast<std::uint32_t>(w);
  probe.height = static_cast<std::uint32_t>(h / 2);
  return probe;
}

LibraryResult<std::vector<std::uint8_t>> ico_read(std::span<const std::uint8_t> d,
                                                  const GeneralProbe& probe,
                                                  const DecodeLimits& limits) {
  auto entry = best_entry(d);
  if (!entry) return std::unexpected(entry.error());
  const auto payload = d.subspan(entry->offset, entry->size);
  if (!is_png(payload)) return dib_read(payload, 0, 0, true, probe);
  auto png = png_decode(payload, limits);
  if (!png) return std::unexpected(library_malformed(png.error().text()));
  if (png->width != probe.width || png->height != probe.height) {
    return std::unexpected(library_malformed("the icon's PNG differs from its header"));
  }
  Image rgba = image_convert(*png, ColorKind::Rgba, SampleType::U8);
  return std::move(rgba.samples);
}

}  // namespace kestrova
