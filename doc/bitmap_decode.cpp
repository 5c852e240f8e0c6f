#include "doc/bitmap_decode.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>
#include <utility>

// jpeglib.h needs size_t and FILE declared first; jerror.h builds on it.
#include <jpeglib.h>

#include <jerror.h>

namespace kestrova {

namespace {

// Frees libpng's read state on every way out.
struct PngImage {
  png_image image{};
  PngImage() {
    image.version = PNG_IMAGE_VERSION;
    image.opaque = nullptr;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

bool side_in_range(std::uint64_t side) {
  return side >= 1 && side <= kMaxBitmapSide;
}

std::uint32_t read_be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// libpng refuses a header with a zero side as malformed; read the declared
// sides first so that such a file counts as the wrong size, not as damage.
bool png_header_sides_in_range(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kIhdr[] = {'I', 'H', 'D', 'R'};
  if (bytes.size() < 24 || !std::equal(kIhdr, kIhdr + 4, bytes.begin() + 12)) return true;
  return side_in_range(read_be32(bytes, 16)) && side_in_range(read_be32(bytes, 20));
}

// The default error handler of libjpeg ends the process; this one jumps back
// to the decode with the failing message code.
struct JpegErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf back{};
  bool cut_short = false;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::longjmp(errors->back, 1);
}

void jpeg_message(j_common_ptr info, int level) {
  // Warnings about stray bytes leave a usable picture; a file that ends
  // early would be padded with grey, so it counts as damaged.
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->cut_short = true;
}

// Everything the longjmp may cross lives here, outside the frame that calls
// setjmp, so no destructor is skipped.
struct JpegState {
  jpeg_decompress_struct info{};
  JpegErrors errors;
  bool created = false;
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

enum class JpegStep : std::uint8_t { ok, damaged, wrong_size };

// Reads the header and checks the sides; nothing but libjpeg's own small
// state is allocated before the check.
JpegStep jpeg_read_checked_header(JpegState& state, std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct& info = state.info;
  info.err = jpeg_std_error(&state.errors.manager);
  state.errors.manager.error_exit = jpeg_fail;
  state.errors.manager.emit_message = jpeg_message;
  if (setjmp(state.errors.back)) {
    const int code = state.errors.manager.msg_code;
    return code == JERR_EMPTY_IMAGE || code == JERR_IMAGE_TOO_BIG ? JpegStep::wrong_size
                                                                  : JpegStep::damaged;
  }
  jpeg_create_decompress(&info);
  state.created = true;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return JpegStep::damaged;
  if (!side_in_range(info.image_width) || !side_in_range(info.image_height)) {
    return JpegStep::wrong_size;
  }
  // Grey, YCbCr and RGB files expand to RGBA in the decoder; CMYK ones are
  // left unsupported.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    return JpegStep::damaged;
  }
  info.out_color_space = JCS_EXT_RGBA;
  return JpegStep::ok;
}

bool jpeg_read_pixels(JpegState& state, DecodedImage& out) {
  jpeg_decompress_struct& info = state.info;
  if (setjmp(state.errors.back)) return false;
  jpeg_start_decompress(&info);
  if (info.output_width != out.width || info.output_height != out.height ||
      info.output_components != 4) {
    return false;
  }
  const std::size_t row_bytes = std::size_t{out.width} * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgba.data() + row_bytes * info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return !state.errors.cut_short;
}

}  // namespace

bool has_png_signature(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
  return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

bool has_jpeg_start(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 255 && bytes[1] == 216 && bytes[2] == 255;
}

std::expected<DecodedImage, ImageDecodeFailure> decode_png_image(
    std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::unexpected(ImageDecodeFailure::damaged);
  if (!png_header_sides_in_range(bytes)) return std::unexpected(ImageDecodeFailure::wrong_size);
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
    return std::unexpected(ImageDecodeFailure::damaged);
  }
  if (!side_in_range(png.image.width) || !side_in_range(png.image.height)) {
    return std::unexpected(ImageDecodeFailure::wrong_size);
  }

  png.image.format = PNG_FORMAT_RGBA;
  const std::size_t row_bytes = std::size_t{png.image.width} * 4;
  DecodedImage out;
  out.width = png.image.width;
  out.height = png.image.height;
  try {
    out.rgba.resize(row_bytes * png.image.height);
  } catch (const std::bad_alloc&) {
    return std::unexpected(ImageDecodeFailure::damaged);
  }
  if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(),
                             static_cast<png_int_32>(row_bytes), nullptr)) {
    return std::unexpected(ImageDecodeFailure::damaged);
  }
  return out;
}

std::expected<DecodedImage, ImageDecodeFailure> decode_jpeg_image(
    std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::unexpected(ImageDecodeFailure::damaged);
  JpegState state;
  switch (jpeg_read_checked_header(state, bytes)) {
    case JpegStep::ok:
      break;
    case JpegStep::damaged:
      return std::unexpected(ImageDecodeFailure::damaged);
    case JpegStep::wrong_size:
      return std::unexpected(ImageDecodeFailure::wrong_size);
  }
  DecodedImage out;
  out.width = state.info.image_width;
  out.height = state.info.image_height;
  try {
    out.rgba.resize(std::size_t{out.width} * out.height * 4);
  } catch (const std::bad_alloc&) {
    return std::unexpected(ImageDecodeFailure::damaged);
  }
  if (!jpeg_read_pixels(state, out)) return std::unexpected(ImageDecodeFailure::damaged);
  return out;
}

std::optional<DecodedImage> decode_bitmap_bytes(std::span<const std::uint8_t> bytes) {
  auto decoded = has_jpeg_start(bytes) ? decode_jpeg_image(bytes) : decode_png_image(bytes);
  if (!decoded) return std::nullopt;
  return std::move(*decoded);
}

}  // namespace kestrova
