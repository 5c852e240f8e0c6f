// QOI through the reference qoi.h.

#define QOI_NO_STDIO
#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <cstdlib>
#include <memory>

#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/codecs.hpp"
#include "libs/image_codecs/general_codec.hpp"

namespace kestrova {
namespace {

struct Free {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

LibraryResult<GeneralProbe> qoi_probe(std::span<const std::uint8_t> d) {
  if (d.size() < 22 || load_be32(d.data()) != 0x716F6966) {  // "qoif"
    return std::unexpected(library_malformed("QOI signature not found"));
  }
  const std::uint8_t channels = d[12];
  if (channels != 3 && channels != 4) return std::unexpected(library_malformed("invalid QOI channel count"));
  GeneralProbe probe;
  probe.width = load_be32(&d[4]);
  probe.height = load_be32(&d[8]);
  probe.kind = channels == 4 ? ColorKind::Rgba : ColorKind::Rgb;
  return probe;
}

LibraryResult<std::vector<std::uint8_t>> qoi_read(std::span<const std::uint8_t> d,
                                                  const GeneralProbe& probe) {
  if (d.size() > 0x7FFFFFFF) return std::unexpected(LibraryError{LibraryError::Kind::size_limit, {}});
  qoi_desc desc{};
  const int channels = static_cast<int>(channel_count(probe.kind));
  std::unique_ptr<void, Free> pixels(qoi_decode(d.data(), static_cast<int>(d.size()), &desc, channels));
  if (!pixels) return std::unexpected(library_malformed("invalid QOI data"));
  const auto* p = static_cast<const std::uint8_t*>(pixels.get());
  return std::vector<std::uint8_t>(p, p + std::size_t{probe.width} * probe.height * channels);
}

EncodeResult qoi_encode_entry(const Image& image, SampleType type, ColorKind kind,
                              const EncodeOptions&) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  const qoi_desc desc{img.width, img.height, static_cast<unsigned char>(channel_count(img.color_kind)),
                      QOI_SRGB};
  int size = 0;
  std::unique_ptr<void, Free> bytes(qoi_encode(img.samples.data(), &desc, &size));
  if (!bytes) return std::unexpected(image_error_kind_text(ImageFormat::Qoi, "the image is too large for QOI"));
  const auto* p = static_cast<const std::uint8_t*>(bytes.get());
  return std::vector<std::uint8_t>(p, p + size);
}

}  // namespace kestrova
