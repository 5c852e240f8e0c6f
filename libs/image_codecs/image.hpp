#pragma once
// The one pixel container of the image stack: every reader returns an Image,
// every writer takes one. Images own their buffers and are moved, never
// shared; copying a (possibly huge) buffer is spelt clone().

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libs/image_codecs/image_error.hpp"

namespace kestrova {

// Odd codes carry alpha as their last channel; code / 2 is the colour model.
enum class ColorKind : std::uint8_t { Gray, GrayA, Rgb, Rgba, Cmyk, CmykA, Lab, LabA };
inline constexpr int kColorKindCount = 8;

enum class SampleType : std::uint8_t { U8, U16, F16, F32 };
inline constexpr int kSampleTypeCount = 4;

std::string_view color_kind_name(ColorKind kind);
std::string_view sample_type_name(SampleType type);
constexpr std::uint32_t channel_count(ColorKind kind) {
  constexpr std::uint32_t kChannels[] = {1, 2, 3, 4, 4, 5, 3, 4};
  return kChannels[static_cast<int>(kind)];
}
constexpr std::uint32_t sample_bytes(SampleType type) {
  constexpr std::uint32_t kBytes[] = {1, 2, 2, 4};
  return kBytes[static_cast<int>(type)];
}
constexpr bool has_alpha(ColorKind kind) { return (static_cast<int>(kind) & 1) != 0; }
constexpr bool same_model(ColorKind a, ColorKind b) {
  return (static_cast<int>(a) >> 1) == (static_cast<int>(b) >> 1);
}
constexpr ColorKind without_alpha(ColorKind kind) {
  return static_cast<ColorKind>(static_cast<int>(kind) & ~1);
}
constexpr ColorKind with_alpha(ColorKind kind) {
  return static_cast<ColorKind>(static_cast<int>(kind) | 1);
}

// Coding-independent code points (colour primaries, transfer, matrix).
struct Cicp {
  std::uint16_t primaries = 0;
  std::uint16_t transfer = 0;
  std::uint16_t matrix = 0;
  std::uint8_t full_range = 0;
  bool operator==(const Cicp&) const = default;
};

// One sample per pixel beyond the colour kind's channels (TIFF extra
// samples). `kind` is the file's own code, carried along untouched.
struct ExtraChannel {
  std::vector<std::uint8_t> plane;
  std::uint16_t kind = 0;
  bool operator==(const ExtraChannel&) const = default;
};

struct ImageMetadata {
  std::vector<std::pair<std::string, std::string>> text;
  std::vector<ExtraChannel> extra_samples;
  std::optional<std::vector<std::uint8_t>> exif;
  std::optional<std::vector<std::uint8_t>> xmp;
  std::optional<std::vector<std::uint8_t>> photoshop;
  std::optional<std::vector<std::uint8_t>> tiff_block;
  std::optional<std::pair<float, float>> dpi;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> light_level;
  bool operator==(const ImageMetadata&) const = default;
};

enum class DecodeNoteKind : std::uint8_t {
  frames = 0,             // values[0]: 1 when the count is exact; values[1]: count
  fits_planes = 1,        // values[0]: count fits 32 bits; values[1]: plane count
  exr_parts = 2,          // values[0]: count fits 32 bits; values[1]: part count
  display_placement = 3,  // display width, height, data x, data y
  data_cut = 4,           // payload[0]: the format code
  deep_flattened = 5,     // payload[0]: the format code; values[0]: most samples
  dpx_elements = 6,       // values[0]: element count
  dpx_codes = 7,          // payload: transfer and colorimetric codes
};

// What a reader left out or simplified. A fixed 20-byte record.
struct DecodeNote {
  DecodeNoteKind kind = DecodeNoteKind::frames;
  std::array<std::uint8_t, 2> payload{};
  std::array<std::uint32_t, 4> values{};
  bool operator==(const DecodeNote&) const = default;
};
static_assert(sizeof(DecodeNote) == 20);

class Image {
 public:
  Image() = default;
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  Image clone() const;

  // Interleaved, row-major, top row first; multi-byte samples little-endian.
  // Length = width × height × channels × bytes per sample, always.
  std::vector<std::uint8_t> samples;
  ImageMetadata metadata;
  std::vector<DecodeNote> notes;
  std::optional<std::vector<std::uint8_t>> icc_profile;
  std::optional<Cicp> cicp;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  SampleType sample_type = SampleType::U8;
  ColorKind color_kind = ColorKind::Gray;

  std::uint32_t pixel_bytes() const {
    return channel_count(color_kind) * sample_bytes(sample_type);
  }
};

using ImageResult = std::expected<Image, ImageError>;

// Byte length of a width × height image of that layout, or none on overflow.
std::optional<std::uint64_t> image_byte_size(std::uint32_t width, std::uint32_t height,
                                             ColorKind kind, SampleType type);

// Takes the vector over; fails when its length is not exactly the layout's.
ImageResult image_from_raw(std::uint32_t width, std::uint32_t height, ColorKind kind,
                           SampleType type, std::vector<std::uint8_t> samples);
ImageResult image_from_f32(std::uint32_t width, std::uint32_t height, ColorKind kind,
                           std::span<const float> values);
ImageResult image_from_u16(std::uint32_t width, std::uint32_t height, ColorKind kind,
                           std::span<const std::uint16_t> values);

}  // namespace kestrova
