#pragma once
// The formats decoded through the general-purpose image decoders (GIF, BMP,
// TGA, ICO, QOI, Radiance HDR): each answers a probe (size, layout,
// metadata) before any pixel buffer exists, then reads the pixels.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "libs/image_codecs/image.hpp"
#include "libs/image_codecs/image_limits.hpp"

namespace kestrova {

struct LibraryError {
  enum class Kind : std::uint8_t { unsupported, malformed, size_limit, memory_limit };
  Kind kind = Kind::malformed;
  std::string text;
};

struct GeneralProbe {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ColorKind kind = ColorKind::Rgba;
  SampleType type = SampleType::U8;
  std::optional<std::vector<std::uint8_t>> icc_profile;
  std::optional<std::vector<std::uint8_t>> exif;
};

template <typename T>
using LibraryResult = std::expected<T, LibraryError>;

inline LibraryError library_malformed(std::string text) {
  return {LibraryError::Kind::malformed, std::move(text)};
}

ImageError image_error_from_library(ImageFormat format, const LibraryError& error);

// Bounds a GIF by its first frame (and its screen less 256 MiB).
ImageCheck gif_size_check(std::span<const std::uint8_t> file, std::uint32_t width,
                          std::uint32_t height, std::uint64_t bytes_per_pixel);

LibraryResult<GeneralProbe> bmp_probe(std::span<const std::uint8_t> data);
LibraryResult<std::vector<std::uint8_t>> bmp_read(std::span<const std::uint8_t> data,
                                                  const GeneralProbe& probe);
LibraryResult<GeneralProbe> ico_probe(std::span<const std::uint8_t> data);
LibraryResult<std::vector<std::uint8_t>> ico_read(std::span<const std::uint8_t> data,
                                                  const GeneralProbe& probe,
                                                  const DecodeLimits& limits);
LibraryResult<GeneralProbe> gif_probe(std::span<const std::uint8_t> data);
LibraryResult<std::vector<std::uint8_t>> gif_read(std::span<const std::uint8_t> data,
                                                  const GeneralProbe& probe);
LibraryResult<GeneralProbe> stb_probe(ImageFormat format, std::span<const std::uint8_t> data);
LibraryResult<std::vector<std::uint8_t>> stb_read(ImageFormat format,
                                                  std::span<const std::uint8_t> data,
                                                  const GeneralProbe& probe);
LibraryResult<GeneralProbe> qoi_probe(std::span<const std::uint8_t> data);
LibraryResult<std::vector<std::uint8_t>> qoi_read(std::span<const std::uint8_t> data,
                                                  const GeneralProbe& probe);

// Decodes a DIB (BMP without its file header) at `info` inside `data`; used
// by BMP files and icon entries. `and_mask` reads the icon transparency mask
// after the colour rows, with the DIB's height halved.
LibraryResult<std::vector<std::uint8_t>> dib_read(std::span<const std::uint8_t> data,
                                                  std::size_t info, std::size_t pixels_at,
                                                  bool icon, const GeneralProbe& probe);

}  // namespace kestrova
