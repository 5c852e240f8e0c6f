#pragma once
// The one door through which images leave as files.

#include <cstdint>
#include <expected>
#include <utility>
#include <vector>

#include "libs/image_codecs/image.hpp"

namespace kestrova {

// One byte per writer option; each writer reads the ones it knows. The
// defaults are what every caller passes.
struct EncodeOptions {
  std::uint8_t subsampling = 1;       // 0: owned by the JPEG writer
  std::uint8_t interlaced = 0;        // 1: PNG Adam7
  std::uint8_t webp_lossless = 1;     // 2
  std::uint8_t tiff_bigtiff = 0;      // 3
  std::uint8_t tiff_pyramid = 0;      // 4
  std::uint8_t dds_mipmaps = 0;       // 5
  std::uint8_t dds_compression = 0;   // 6: 0 none
  std::uint8_t embed_icc = 1;         // 7
  std::uint8_t write_metadata = 1;    // 8: text, Exif, XMP, resolution
  std::uint8_t jpeg_mode = 0;         // 9: JPEG chroma subsampling choice
  std::uint8_t stereo_layout = 2;     // 10: PNG sTER; 2 writes none
  std::uint8_t png_compression = 2;   // 11: 0 none .. 3 best
  std::uint8_t tiff_compression = 0;  // 12
  std::uint8_t exr_compression = 3;   // 13
  std::uint8_t dpx_bit_depth = 255;   // 14: 255 automatic
  std::uint8_t jpeg_quality = 90;     // 15
  std::uint8_t webp_quality = 80;     // 16
};
static_assert(sizeof(EncodeOptions) == 17);

using EncodeResult = std::expected<std::vector<std::uint8_t>, ImageError>;

EncodeResult encode_image(const Image& image, ImageFormat format, const EncodeOptions& options);

// The (sample type, colour kind) the format's writer takes, as close to the
// image's own as the writer allows.
std::pair<SampleType, ColorKind> encode_layout(const Image& image, ImageFormat format,
                                               const EncodeOptions& options);

}  // namespace kestrova
