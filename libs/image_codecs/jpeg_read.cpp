// The JPEG branch of decode_image: the marker pass and plausibility checks
// run before anything is decoded; libjpeg-turbo decodes Huffman-coded 8-bit
// files.

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "base/saturate.hpp"
#include "libs/image_codecs/codecs.hpp"
#include "libs/image_codecs/jpeg_markers.hpp"
#include "libs/jpeg/jpeg_reader.hpp"

namespace kestrova {
namespace {

constexpr ImageFormat kJpeg = ImageFormat::Jpeg;

ImageError jpeg_error(std::string text) { return image_error_malformed_owned(kJpeg, std::move(text)); }

// Arithmetic-coded, lossless and non-8-bit frames are for the program's own
// decoder, which this build does not have yet.
bool needs_own_decoder(const std::optional<JpegFrameType>& frame) {
  if (!frame) return false;
  const std::uint8_t m = frame->marker;
  if (m == 0xC3 || (m >= 0xC9 && m <= 0xCB)) return true;
  return m <= 0xC2 && frame->precision != 8;
}

std::uint8_t clamp_round(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

void ycck_to_cmyk(std::vector<std::uint8_t>& px) {
  for (std::size_t i = 0; i + 4 <= px.size(); i += 4) {
    const float y = px[i];
    const float cb = float(px[i + 1]) - 128.0f;
    const float cr = float(px[i + 2]) - 128.0f;
    px[i] = clamp_round(y + 1.402f * cr);
    px[i + 1] = clamp_round(y - 0.344136f * cb - 0.714136f * cr);
    px[i + 2] = clamp_round(y + 1.772f * cb);
    px[i + 3] = static_cast<std::uint8_t>(255 - px[i + 3]);
  }
}

ImageResult platform_decode(std::span<const std::uint8_t> data, const DecodeLimits& limits,
                            const JpegMarkerPass& pass) {
  const auto stripped = jpeg_without_extended_xmp(data);
  const std::span<const std::uint8_t> input = stripped ? std::span<const std::uint8_t>(*stripped) : data;
  JpegReader reader(input, limits.max_alloc);
  JpegHeader header;
  if (auto error = reader.read_header(header)) return std::unexpected(jpeg_error(*error));
  if (header.width == 0 || header.height == 0) return std::unexpected(jpeg_error("no dimensions"));
  JpegColorSpace output = JpegColorSpace::rgb;
  ColorKind kind = ColorKind::Rgb;
  if (header.color_space == JpegColorSpace::grey) {
    output = JpegColorSpace::grey, kind = ColorKind::Gray;
  } else if (header.color_space == JpegColorSpace::ycck || header.color_space == JpegColorSpace::cmyk) {
    output = header.color_space, kind = ColorKind::Cmyk;
  }
  if (auto ok = check_image_layout(limits, header.width, header.height, kind, SampleType::U8); !ok) {
    return std::unexpected(ok.error());
  }
  if (std::uint64_t{header.width} * header.height / 2048 > pass.scan_bytes) {
    return std::unexpected(jpeg_error(std::string(pass.cut ? "the truncated scan" : "the scan data") +
                                      " is too short for the frame it declares"));
  }
  std::vector<std::uint8_t> pixels;
  const std::uint64_t size = std::uint64_t{header.width} * header.height * channel_count(kind);
  try {
    pixels.resize(size);
  } catch (const std::bad_alloc&) {
    return std::unexpected(image_error_limit("cannot allocate " + std::to_string(size) +
                                             " bytes for the image"));
  }
  if (auto error = reader.decode(output, pixels)) return std::unexpected(jpeg_error(*error));
  if (output == JpegColorSpace::ycck) ycck_to_cmyk(pixels);
  if (output == JpegColorSpace::cmyk) {
    for (auto& b : pixels) b = static_cast<std::uint8_t>(255 - b);
  }
  return image_from_raw(header.width, header.height, kind, SampleType::U8, std::move(pixels));
}

}  // namespace

ImageResult jpeg_decode_entry(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
  if (data.size() < 3) return std::unexpected(jpeg_error("the file ends before any image data"));
  const auto pass = jpeg_marker_pass(data);
  if (!pass) return std::unexpected(jpeg_error("the file ends before any image data"));
  JpegMetadata meta = jpeg_metadata_scan(data);
  if (meta.frame_found) {
    if (auto ok = check_image_size(limits, meta.width, meta.height); !ok) {
      return std::unexpected(ok.error());
    }
    const std::uint64_t bytes = saturating_mul(std::uint64_t{meta.width} * meta.height,
                                               std::uint64_t{std::max<std::uint8_t>(meta.components, 1)});
    if (bytes > limits.max_alloc) return std::unexpected(max_alloc_error(bytes, limits.max_alloc));
  }
  const auto frame = jpeg_find_frame_type(data);
  if (needs_own_decoder(frame)) {
    if (pass->scan_bytes == 0) return std::unexpected(jpeg_error("the file has no scan data"));
    return std::unexpected(image_error_unsupported(
        kJpeg, "arithmetic-coded, lossless and non-8-bit JPEG files are not yet supported"));
  }
  auto image = platform_decode(data, limits, *pass);
  if (!image) return image;
  image->icc_profile = std::move(meta.icc_profile);
  image->metadata.exif = std::move(meta.exif);
  if (meta.xmp) image->metadata.xmp = std::vector<std::uint8_t>(meta.xmp->begin(), meta.xmp->end());
  image->metadata.photoshop = std::move(meta.photoshop);
  image->metadata.dpi = meta.dpi;
  if (pass->cut) {
    DecodeNote note;
    note.kind = DecodeNoteKind::data_cut;
    note.payload[0] = static_cast<std::uint8_t>(kJpeg);
    image->notes.push_back(note);
  }
  return image;
}

}  // namespace kestrova
