#pragma once
// The single error value of the image stack: what went wrong, for which
// format, and a detail text. Codec errors are turned into text when wrapped.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// The caller names the format; the codes are stable (writers and option
// records use them).
enum class ImageFormat : std::uint8_t {
  Png, Jpeg, Tiff, WebP, Gif, Bmp, Tga, Ico, Pnm, Pcx, Xpm, Dds, Qoi, OpenExr, Hdr,
  Avif, Heif, Fits, Dpx, Jxl, Cineon, Dicom, Iff,
};
inline constexpr int kImageFormatCount = 23;

std::string_view image_format_name(ImageFormat format);

enum class ImageErrorKind : std::uint8_t {
  unknown_format = 0,
  unsupported = 1,
  malformed = 2,
  limit_exceeded = 3,
  encode_failed = 4,
  invalid_image = 5,
};

struct ImageError {
  ImageErrorKind kind = ImageErrorKind::unknown_format;
  ImageFormat format = ImageFormat::Png;  // meaningful for kinds 1, 2 and 4
  std::string message;

  std::string text() const;
  bool operator==(const ImageError&) const = default;
};

std::string image_error_text(const ImageError& error);

ImageError image_error_unsupported(ImageFormat format, std::string_view message);
ImageError image_error_with_text(ImageFormat format, std::string_view message);
ImageError image_error_malformed_owned(ImageFormat format, std::string message);
ImageError image_error_kind_text(ImageFormat format, std::string_view message);
ImageError image_error_limit(std::string message);
ImageError image_error_invalid(std::string message);

}  // namespace kestrova
