#pragma once
// Walks over a JPEG file's marker structure without decoding: the metadata
// segments, the first frame header and the size of the entropy-coded data.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "libs/image_codecs/image_error.hpp"

namespace kestrova {

struct JpegMetadata {
  std::optional<std::vector<std::uint8_t>> icc_profile;
  std::optional<std::vector<std::uint8_t>> exif;
  std::optional<std::string> xmp;
  std::optional<std::vector<std::uint8_t>> photoshop;
  bool frame_found = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t components = 0;
  std::optional<std::pair<float, float>> dpi;
  bool adobe_found = false;
  std::uint8_t adobe_transform = 0;
};

JpegMetadata jpeg_metadata_scan(std::span<const std::uint8_t> data);

// The first start-of-frame marker and its sample precision.
struct JpegFrameType {
  std::uint8_t marker = 0;
  std::uint8_t precision = 0;
};
std::optional<JpegFrameType> jpeg_find_frame_type(std::span<const std::uint8_t> data);

// Entropy-coded bytes over all scans, and whether the file ends without EOI.
struct JpegMarkerPass {
  std::uint64_t scan_bytes = 0;
  bool cut = false;
};
std::optional<JpegMarkerPass> jpeg_marker_pass(std::span<const std::uint8_t> data);

// The file without its extended-XMP APP1 segments, or none when it has none.
std::optional<std::vector<std::uint8_t>> jpeg_without_extended_xmp(
    std::span<const std::uint8_t> data);

// Resolution from Photoshop image resources (ResolutionInfo, id 1005).
std::optional<std::pair<float, float>> photoshop_dpi(std::span<const std::uint8_t> resources);

}  // namespace kestrova
