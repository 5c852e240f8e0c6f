#include "libs/image_codecs/image_error.hpp"

#include <utility>

namespace kestrova {

std::string_view image_format_name(ImageFormat format) {
  static constexpr std::string_view kNames[kImageFormatCount] = {
      "Png", "Jpeg", "Tiff", "WebP", "Gif",  "Bmp", "Tga",  "Ico",    "Pnm",   "Pcx", "Xpm", "Dds",
      "Qoi", "OpenExr", "Hdr", "Avif", "Heif", "Fits", "Dpx", "Jxl", "Cineon", "Dicom", "Iff"};
  const auto i = static_cast<std::size_t>(format);
  return i < kImageFormatCount ? kNames[i] : std::string_view("?");
}

std::string ImageError::text() const {
  const std::string name(image_format_name(format));
  switch (kind) {
    case ImageErrorKind::unknown_format: return "unrecognized image format";
    case ImageErrorKind::unsupported: return name + ": " + message;
    case ImageErrorKind::malformed: return name + ": malformed data: " + message;
    case ImageErrorKind::limit_exceeded: return "limit exceeded: " + message;
    case ImageErrorKind::encode_failed: return name + ": encode failed: " + message;
    case ImageErrorKind::invalid_image: return "invalid image: " + message;
  }
  return "unrecognized image format";
}

std::string image_error_text(const ImageError& error) { return error.text(); }

ImageError image_error_unsupported(ImageFormat format, std::string_view message) {
  return {ImageErrorKind::unsupported, format, std::string(message)};
}
ImageError image_error_with_text(ImageFormat format, std::string_view message) {
  return {ImageErrorKind::malformed, format, std::string(message)};
}
ImageError image_error_malformed_owned(ImageFormat format, std::string message) {
  return {ImageErrorKind::malformed, format, std::move(message)};
}
ImageError image_error_kind_text(ImageFormat format, std::string_view message) {
  return {ImageErrorKind::encode_failed, format, std::string(message)};
}
ImageError image_error_limit(std::string message) {
  return {ImageErrorKind::limit_exceeded, ImageFormat::Png, std::move(message)};
}
ImageError image_error_invalid(std::string message) {
  return {ImageErrorKind::invalid_image, ImageFormat::Png, std::move(message)};
}

}  // namespace kestrova
