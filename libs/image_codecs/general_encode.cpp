// The general-codec writers of the encode entry: GIF (one frame through the
// GIF writer), BMP and Radiance HDR through stb_image_write, ICO as one PNG
// entry.

#include <stb_image_write.h>

#include <cstring>

#include "libs/gif/gif_writer.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kGifSpeed = 10;

void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

std::optional<ImageError> check_buffer(const Image& img) {
  if (img.samples.size() < std::size_t{img.width} * img.height * img.pixel_bytes()) {
    return image_error_invalid("buffer size mismatch");
  }
  return std::nullopt;
}

}  // namespace

EncodeResult gif_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions&) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  if (auto error = check_buffer(img)) return std::unexpected(*error);
  auto failed = [](const GifError& e) {
    return std::unexpected(image_error_kind_text(ImageFormat::Gif, gif_error_text(e)));
  };
  auto frame = gif_frame_from_rgba(img.width, img.height, img.samples, kGifSpeed);
  if (!frame) return failed(frame.error());
  std::vector<std::uint8_t> out;
  auto writer = gif_writer_new(out, frame->width, frame->height, GifOptions{kGifSpeed, 0, false});
  if (!writer) return failed(writer.error());
  if (auto ok = gif_write_frame(*writer, *frame, 0); !ok) return failed(ok.error());
  if (auto ok = gif_writer_finish(*writer); !ok) return failed(ok.error());
  return out;
}

EncodeResult bmp_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions&) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  if (auto error = check_buffer(img)) return std::unexpected(*error);
  if (img.width > 0x7FFFFFFF || img.height > 0x7FFFFFFF) {
    return std::unexpected(image_error_kind_text(ImageFormat::Bmp, "the image is too large for BMP"));
  }
  std::vector<std::uint8_t> out;
  const int comp = static_cast<int>(channel_count(img.color_kind));
  if (!stbi_write_bmp_to_func(append_bytes, &out, static_cast<int>(img.width),
                              static_cast<int>(img.height), comp, img.samples.data())) {
    return std::unexpected(image_error_kind_text(ImageFormat::Bmp, "stb_image_write failed"));
  }
  return out;
}

EncodeResult hdr_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions&) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  if (auto error = check_buffer(img)) return std::unexpected(*error);
  std::vector<float> floats(img.samples.size() / 4);
  for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = load_f32_le(&img.samples[4 * i]);
  std::vector<std::uint8_t> out;
  if (img.width > 0x7FFFFFFF || img.height > 0x7FFFFFFF ||
      !stbi_write_hdr_to_func(append_bytes, &out, static_cast<int>(img.width),
                              static_cast<int>(img.height), 3, floats.data())) {
    return std::unexpected(image_error_kind_text(ImageFormat::Hdr, "stb_image_write failed"));
  }
  return out;
}

EncodeResult ico_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions&) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  if (auto error = check_buffer(img)) return std::unexpected(*error);
  const Image bare = [&] {
    Image copy;
    copy.samples = img.samples;
    copy.width = img.width;
    copy.height = img.height;
    copy.color_kind = img.color_kind;
    copy.sample_type = img.sample_type;
    return copy;
  }();
  auto png = png_encode_entry(bare, SampleType::U8, ColorKind::Rgba, EncodeOptions{});
  if (!png) return std::unexpected(image_error_kind_text(ImageFormat::Ico, png.error().message));
  std::vector<std::uint8_t> out(22, 0);
  store_le16(&out[2], 1);
  store_le16(&out[4], 1);
  out[6] = static_cast<std::uint8_t>(img.width & 0xFF);  // 256 is written as 0
  out[7] = static_cast<std::uint8_t>(img.height & 0xFF);
  store_le16(&out[10], 1);
  store_le16(&out[12], 32);
  store_le32(&out[14], static_cast<std::uint32_t>(png->size()));
  store_le32(&out[18], 22);
  out.insert(out.end(), png->begin(), png->end());
  return out;
}

}  // namespace kestrova
