// Glue around the general-purpose decoders: the ICO profile pre-scan, the
// limits, the plausibility guards and the GIF frame note.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>

#include "base/saturate.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"
#include "libs/image_codecs/general_codec.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kRleAllowance = std::uint64_t{256} << 20;
constexpr std::uint64_t kIcoProfileCap = 16'707'345;
constexpr std::uint64_t kIcoProfileTotal = std::uint64_t{64} << 20;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Inflates a zlib stream only to count its bytes; stops past `cap`.
std::uint64_t inflated_size(std::span<const std::uint8_t> in, std::uint64_t cap) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  std::array<std::uint8_t, 8192> out;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
  std::uint64_t total = 0;
  while (total <= cap) {
    z.next_out = out.data();
    z.avail_out = out.size();
    const int status = inflate(&z, Z_NO_FLUSH);
    total += out.size() - z.avail_out;
    if (status != Z_OK) break;
  }
  inflateEnd(&z);
  return total;
}

ImageCheck ico_profile_prescan(std::span<const std::uint8_t> d, std::uint64_t max_alloc) {
  if (d.size() < 22) return {};
  const std::size_t count = load_le16(&d[4]);
  std::set<std::uint32_t> offsets;
  for (std::size_t i = 0; i < count && 16 * i + 22 <= d.size(); ++i) {
    offsets.insert(load_le32(&d[18 + 16 * i]));
  }
  const std::uint64_t cap = std::min(max_alloc, kIcoProfileCap);
  std::set<std::uint64_t> visited;
  std::uint64_t total = 0;
  auto too_big = [&] {
    return std::unexpected(image_error_limit("an icon's embedded colour profile inflates past " +
                                             std::to_string(cap) + " bytes"));
  };
  for (std::uint64_t at : offsets) {
    if (!range_fits(at, 8, d.size()) || std::memcmp(&d[at], kPngSignature, 8) != 0) continue;
    std::uint64_t p = at + 8;
    while (range_fits(p, 8, d.size()) && visited.insert(p).second) {
      const std::uint64_t n = load_be32(&d[p]);
      const std::uint8_t* type = &d[p + 4];
      if (!range_fits(p + 8, n, d.size()) || std::memcmp(type, "IDAT", 4) == 0 ||
          std::memcmp(type, "IEND", 4) == 0) {
        break;
      }
      if (std::memcmp(type, "iCCP", 4) == 0) {
        const auto chunk = d.subspan(p + 8, n);
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(chunk.data(), 0, chunk.size()));
        if (!zero) break;
        const std::size_t name = static_cast<std::size_t>(zero - chunk.data());
        if (chunk.size() < name + 2) break;
        const std::uint64_t size = inflated_size(chunk.subspan(name + 2), cap);
        total += size;
        if (size > cap || total > kIcoProfileTotal) return too_big();
        break;
      }
      p += 12 + n;
    }
  }
  return {};
}

// Where the first block after the header and colour table starts.
std::optional<std::size_t> gif_first_block(std::span<const std::uint8_t> d) {
  if (d.size() < 13) return std::nullopt;
  std::size_t p = 13;
  if (d[10] & 0x80) p += 3 * (std::size_t{1} << ((d[10] & 7) + 1));
  return p;
}

// Skips sub-blocks from p; none when they run past the end.
std::optional<std::size_t> skip_sub_blocks(std::span<const std::uint8_t> d, std::size_t p) {
  while (p < d.size()) {
    const std::size_t n = d[p];
    p += 1 + n;
    if (n == 0) return p;
  }
  return std::nullopt;
}

struct GifWalk {
  std::uint64_t images = 0;
  bool complete = false;
};

GifWalk gif_count_frames(std::span<const std::uint8_t> d) {
  GifWalk walk;
  auto p = gif_first_block(d);
  while (p && *p < d.size()) {
    const std::uint8_t b = d[*p];
    if (b == 0x3B) {
      walk.complete = true;
      break;
    }
    if (b == 0x21) {
      p = *p + 2 <= d.size() ? skip_sub_blocks(d, *p + 2) : std::nullopt;
    } else if (b == 0x2C) {
      if (*p + 10 > d.size()) break;
      walk.images = saturating_add<std::uint64_t>(walk.images, 1);
      std::size_t q = *p + 10;
      if (d[*p + 9] & 0x80) q += 3 * (std::size_t{1} << ((d[*p + 9] & 7) + 1));
      p = q + 1 <= d.size() ? skip_sub_blocks(d, q + 1) : std::nullopt;
    } else {
      break;
    }
  }
  return walk;
}

std::uint64_t bmp_expected(std::span<const std::uint8_t> d, std::uint64_t needed) {
  if (d.size() >= 34 && load_le32(&d[14]) >= 40) {
    const std::uint32_t compression = load_le32(&d[30]);
    if (compression == 1 || compression == 2) return needed > kRleAllowance ? needed - kRleAllowance : 0;
  }
  return needed;
}

ImageResult general_decode(ImageFormat format, std::span<const std::uint8_t> data,
                           const DecodeLimits& limits) {
  if (format == ImageFormat::Ico) {
    if (auto ok = ico_profile_prescan(data, limits.max_alloc); !ok) return std::unexpected(ok.error());
  }
  LibraryResult<GeneralProbe> probe = std::unexpected(LibraryError{});
  switch (format) {
    case ImageFormat::Gif: probe = gif_probe(data); break;
    case ImageFormat::Bmp: probe = bmp_probe(data); break;
    case ImageFormat::Ico: probe = ico_probe(data); break;
    case ImageFormat::Qoi: probe = qoi_probe(data); break;
    default: probe = stb_probe(format, data); break;
  }
  if (!probe) return std::unexpected(image_error_from_library(format, probe.error()));
  const GeneralProbe& p = *probe;
  if (auto ok = check_image_size(limits, p.width, p.height); !ok) return std::unexpected(ok.error());
  const std::uint64_t bpp = channel_count(p.kind) * sample_bytes(p.type);
  const std::uint64_t needed = saturating_mul(std::uint64_t{p.width} * p.height, bpp);
  if (needed > limits.max_alloc) return std::unexpected(max_alloc_error(needed, limits.max_alloc));
  if (format == ImageFormat::Gif) {
    if (auto ok = gif_size_check(data, p.width, p.height, bpp); !ok) return std::unexpected(ok.error());
  } else if (format != ImageFormat::Hdr) {
    const std::uint64_t expected = format == ImageFormat::Bmp ? bmp_expected(data, needed) : needed;
    if (auto ok = check_file_can_hold(expected, data.size(), 16384); !ok) {
      return std::unexpected(ok.error());
    }
  }
  LibraryResult<std::vector<std::uint8_t>> pixels = std::unexpected(LibraryError{});
  switch (format) {
    case ImageFormat::Gif: pixels = gif_read(data, p); break;
    case ImageFormat::Bmp: pixels = bmp_read(data, p); break;
    case ImageFormat::Ico: pixels = ico_read(data, p, limits); break;
    case ImageFormat::Qoi: pixels = qoi_read(data, p); break;
    default: pixels = stb_read(format, data, p); break;
  }
  if (!pixels) return std::unexpected(image_error_from_library(format, pixels.error()));
  if (pixels->size() < needed) {
    return std::unexpected(image_error_with_text(format, "short pixel buffer"));
  }
  pixels->resize(needed);
  auto image = image_from_raw(p.width, p.height, p.kind, p.type, std::move(*pixels));
  if (!image) return image;
  image->icc_profile = p.icc_profile;
  image->metadata.exif = p.exif;
  if (format == ImageFormat::Gif) {
    const GifWalk walk = gif_count_frames(data);
    if (walk.images >= 2) {
      DecodeNote note;
      note.kind = DecodeNoteKind::frames;
      note.values[0] = walk.complete ? 1 : 0;
      note.values[1] = saturating_int<std::uint32_t>(walk.images);
      image->notes.push_back(note);
    }
  }
  return image;
}

}  // namespace

ImageError image_error_from_library(ImageFormat format, const LibraryError& error) {
  switch (error.kind) {
    case LibraryError::Kind::unsupported: return image_error_unsupported(format, error.text);
    case LibraryError::Kind::size_limit: return image_error_limit("Image size exceeds limit");
    case LibraryError::Kind::memory_limit: return image_error_limit("Memory limit exceeded");
    case LibraryError::Kind::malformed: break;
  }
  return image_error_with_text(format, error.text);
}

ImageCheck gif_size_check(std::span<const std::uint8_t> d, std::uint32_t width,
                          std::uint32_t height, std::uint64_t bytes_per_pixel) {
  const std::uint64_t needed = saturating_mul(std::uint64_t{width} * height, bytes_per_pixel);
  std::uint64_t expected = needed;
  auto p = d.size() > 10 ? gif_first_block(d) : std::nullopt;
  while (p && *p < d.size()) {
    if (d[*p] == 0x21) {
      p = *p + 2 <= d.size() ? skip_sub_blocks(d, *p + 2) : std::nullopt;
      continue;
    }
    if (d[*p] == 0x2C && *p + 9 <= d.size()) {
      const std::uint64_t frame = bytes_per_pixel * load_le16(&d[*p + 5]) * load_le16(&d[*p + 7]);
      expected = std::max(needed > kRleAllowance ? needed - kRleAllowance : 0, frame);
    }
    break;
  }
  return check_file_can_hold(expected, d.size(), 16384);
}

ImageResult gif_decode(std::span<const std::uint8_t> d, const DecodeLimits& l) {
  return general_decode(ImageFormat::Gif, d, l);
}
ImageResult bmp_decode(std::span<const std::uint8_t> d, const DecodeLimits& l) {
  return general_decode(ImageFormat::Bmp, d, l);
}
ImageResult tga_decode(std::span<const std::uint8_t> d, const DecodeLimits& l) {
  return general_decode(ImageFormat::Tga, d, l);
}
ImageResult ico_decode(std::span<const std::uint8_t> d, const DecodeLimits& l) {
  return general_decode(ImageFormat::Ico, d, l);
}
ImageResult qoi_decode_entry(std::span<const std::uint8_t> d, const DecodeLimits& l) {
  return general_decode(ImageFormat::Qoi, d, l);
}
ImageResult hdr_decode(std::span<const std::uint8_t> d, const DecodeLimits& l) {
  return general_decode(ImageFormat::Hdr, d, l);
}

}  // namespace kestrova
