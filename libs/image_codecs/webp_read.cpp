// The WebP branch of decode_image over libwebp. The container's own headers
// are read here first, so the limits and the size guard run before libwebp
// sees the file; the first frame of an animation is decoded straight onto
// the canvas.

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/saturate.hpp"
#include "base/utf8.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"

namespace kestrova {
namespace {

constexpr ImageFormat kWebP = ImageFormat::WebP;

ImageError webp_error(std::string text) { return image_error_malformed_owned(kWebP, std::move(text)); }

std::string byte_list(const std::uint8_t* p, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%x", p[i]);
    s += (i ? ", " : "") + std::string(hex);
  }
  return s + "]";
}

std::string status_text(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "Memory limit exceeded";
    case VP8_STATUS_INVALID_PARAM: return "Invalid parameter: decoder rejected the call";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "Unsupported feature: Non-keyframe frames";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "IO Error: failed to fill whole buffer";
    default: return "Corrupt bitstream";
  }
}

struct Canvas {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;
  bool animated = false;
  bool extended = false;
};

std::expected<Canvas, ImageError> open_container(std::span<const std::uint8_t> d) {
  static const std::uint8_t kRiff[] = {'R', 'I', 'F', 'F'};
  if (d.size() >= 4 && std::memcmp(d.data(), kRiff, 4) != 0) {
    return std::unexpected(webp_error("Invalid Chunk header: " + byte_list(kRiff, 4)));
  }
  if (d.size() < 20) return std::unexpected(webp_error("IO Error: failed to fill whole buffer"));
  if (std::memcmp(&d[8], "WEBP", 4) != 0) {
    return std::unexpected(webp_error("Invalid WebP signature: " + byte_list(&d[8], 4)));
  }
  Canvas c;
  const std::uint8_t* chunk = &d[12];
  if (std::memcmp(chunk, "VP8X", 4) == 0) {
    if (d.size() < 30) return std::unexpected(webp_error("IO Error: failed to fill whole buffer"));
    const std::uint8_t flags = d[20];
    c.extended = true;
    c.alpha = (flags & 0x10) != 0;
    c.animated = (flags & 0x02) != 0;
    c.width = 1 + (d[24] | (d[25] << 8) | (d[26] << 16));
    c.height = 1 + (d[27] | (d[28] << 8) | (d[29] << 16));
    if (std::uint64_t{c.width} * c.height > 0xFFFFFFFFu) return std::unexpected(webp_error("Image too large"));
    return c;
  }
  if (std::memcmp(chunk, "VP8 ", 4) != 0 && std::memcmp(chunk, "VP8L", 4) != 0) {
    return std::unexpected(webp_error("Invalid Chunk header: " + byte_list(chunk, 4)));
  }
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(d.data(), d.size(), &features);
  if (status != VP8_STATUS_OK) return std::unexpected(webp_error(status_text(status)));
  c.width = static_cast<std::uint32_t>(features.width);
  c.height = static_cast<std::uint32_t>(features.height);
  c.alpha = std::memcmp(chunk, "VP8L", 4) == 0 && features.has_alpha;
  return c;
}

std::optional<ImageError> decode_still(std::span<const std::uint8_t> d, const Canvas& c,
                                       std::vector<std::uint8_t>& out) {
  const int stride = static_cast<int>(c.width * (c.alpha ? 4 : 3));
  const std::uint8_t* done =
      c.alpha ? WebPDecodeRGBAInto(d.data(), d.size(), out.data(), out.size(), stride)
              : WebPDecodeRGBInto(d.data(), d.size(), out.data(), out.size(), stride);
  if (done) return std::nullopt;
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(d.data(), d.size(), &features);
  if (status != VP8_STATUS_OK) return webp_error(status_text(status));
  if (static_cast<std::uint32_t>(features.width) != c.width ||
      static_cast<std::uint32_t>(features.height) != c.height) {
    return webp_error("Inconsistent image sizes");
  }
  return webp_error("Corrupt bitstream");
}

// The first frame placed on a transparent black canvas.
std::optional<ImageError> decode_first_frame(WebPDemuxer* demux, const Canvas& c,
                                             std::vector<std::uint8_t>& out) {
  WebPIterator it;
  if (!WebPDemuxGetFrame(demux, 1, &it)) return webp_error("No more frames");
  const int bpp = c.alpha ? 4 : 3;
  const bool fits = it.x_offset >= 0 && it.y_offset >= 0 &&
                    std::uint64_t(it.x_offset) + it.width <= c.width &&
                    std::uint64_t(it.y_offset) + it.height <= c.height;
  if (!fits) {
    WebPDemuxReleaseIterator(&it);
    return webp_error("Frame outside image");
  }
  const std::size_t stride = std::size_t{c.width} * bpp;
  std::uint8_t* origin = out.data() + std::size_t(it.y_offset) * stride + std::size_t(it.x_offset) * bpp;
  const std::size_t room = out.size() - static_cast<std::size_t>(origin - out.data());
  const std::uint8_t* done =
      c.alpha ? WebPDecodeRGBAInto(it.fragment.bytes, it.fragment.size, origin, room, static_cast<int>(stride))
              : WebPDecodeRGBInto(it.fragment.bytes, it.fragment.size, origin, room, static_cast<int>(stride));
  const bool blend = it.blend_method == WEBP_MUX_BLEND;
  const int fw = it.width, fh = it.height;
  WebPDemuxReleaseIterator(&it);
  if (!done) return webp_error("Corrupt bitstream");
  if (c.alpha && blend) {
    // Blending onto transparent black keeps transparent pixels black.
    for (int y = 0; y < fh; ++y) {
      std::uint8_t* px = origin + std::size_t(y) * stride;
      for (int x = 0; x < fw; ++x, px += 4) {
        if (px[3] == 0) px[0] = px[1] = px[2] = 0;
      }
    }
  }
  return std::nullopt;
}

struct DemuxOwner {
  WebPDemuxer* demux;
  ~DemuxOwner() { WebPDemuxDelete(demux); }
};

std::optional<std::vector<std::uint8_t>> chunk_payload(WebPDemuxer* demux, const char* name) {
  WebPChunkIterator it;
  if (!WebPDemuxGetChunk(demux, name, 1, &it)) return std::nullopt;
  std::vector<std::uint8_t> bytes(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
  WebPDemuxReleaseChunkIterator(&it);
  return bytes;
}

}  // namespace

ImageResult webp_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
  auto canvas = open_container(data);
  if (!canvas) return std::unexpected(canvas.error());
  const Canvas& c = *canvas;
  if (auto ok = check_image_size(limits, c.width, c.height); !ok) return std::unexpected(ok.error());
  const std::uint64_t size = std::uint64_t{c.width} * c.height * (c.alpha ? 4 : 3);
  if (size > limits.max_alloc) return std::unexpected(max_alloc_error(size, limits.max_alloc));
  if (auto ok = check_file_can_hold(size, data.size(), 65536); !ok) return std::unexpected(ok.error());
  WebPData whole{data.data(), data.size()};
  DemuxOwner owner{c.extended ? WebPDemux(&whole) : nullptr};
  if (c.extended && !owner.demux) return std::unexpected(webp_error("An expected chunk was missing"));
  std::vector<std::uint8_t> pixels;
  try {
    pixels.resize(size);
  } catch (const std::bad_alloc&) {
    return std::unexpected(image_error_limit("cannot allocate " + std::to_string(size) +
                                             " bytes for the image"));
  }
  std::uint32_t frames = 0;
  if (c.animated) {
    frames = WebPDemuxGetI(owner.demux, WEBP_FF_FRAME_COUNT);
    if (auto error = decode_first_frame(owner.demux, c, pixels)) return std::unexpected(*error);
  } else if (auto error = decode_still(data, c, pixels)) {
    return std::unexpected(*error);
  }
  auto image = image_from_raw(c.width, c.height, c.alpha ? ColorKind::Rgba : ColorKind::Rgb,
                              SampleType::U8, std::move(pixels));
  if (!image) return image;
  if (owner.demux) {
    const std::uint32_t flags = WebPDemuxGetI(owner.demux, WEBP_FF_FORMAT_FLAGS);
    if (flags & ICCP_FLAG) image->icc_profile = chunk_payload(owner.demux, "ICCP");
    image->metadata.exif = chunk_payload(owner.demux, "EXIF");
    if (auto xmp = chunk_payload(owner.demux, "XMP ")) {
      const std::string_view text(reinterpret_cast<const char*>(xmp->data()), xmp->size());
      if (utf8_is_valid(text)) image->metadata.xmp = std::move(xmp);
    }
  }
  if (c.animated && frames >= 2) {
    DecodeNote note;
    note.kind = DecodeNoteKind::frames;
    note.values[0] = 1;
    note.values[1] = frames;
    image->notes.push_back(note);
  }
  return image;
}

}  // namespace kestrova
