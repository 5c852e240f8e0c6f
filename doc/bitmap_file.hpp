#pragma once
// Image files on their way into and out of the document's bitmap store,
// which keeps every bitmap as a PNG file.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova {

enum class BitmapFileError : std::uint8_t {
  not_accepted,  // neither a PNG nor a JPEG file
  damaged,
  wrong_size,  // a side of 0 or more than 8192 pixels
};

// The user's sentence for the error.
std::string_view bitmap_file_error_message(BitmapFileError error);

// The bytes to store as a bitmap's `png`: a PNG file as it is, a JPEG file
// turned into a PNG. Both are decoded under the size limits first, so an
// import never stores a picture that would not draw.
std::expected<std::vector<std::uint8_t>, BitmapFileError> normalize_bitmap_file(
    std::span<const std::uint8_t> bytes);

// A PNG file of `width` × `height` RGBA pixels, 8 bits a channel, not
// premultiplied; none when a side is 0 or `rgba` is not width × height × 4
// bytes long.
std::optional<std::vector<std::uint8_t>> encode_bitmap_file(std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::span<const std::uint8_t> rgba);

}  // namespace kestrova
