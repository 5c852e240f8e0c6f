// TGA and Radiance HDR through stb_image. stb picks its decoder from the
// bytes, so each format's own signature is checked first: the data then
// reaches only the decoder the caller named.

#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "libs/image_codecs/general_codec.hpp"

namespace kestrova {
namespace {

bool looks_like(ImageFormat format, std::span<const std::uint8_t> d) {
  const int len = static_cast<int>(std::min<std::size_t>(d.size(), 0x7FFFFFFF));
  if (format == ImageFormat::Hdr) return stbi_is_hdr_from_memory(d.data(), len) != 0;
  // Targa: colour-map type 0 or 1 and a known image type. No other format
  // stb knows starts that way.
  if (d.size() < 18 || d[1] > 1) return false;
  const std::uint8_t t = d[2];
  return t == 1 || t == 2 || t == 3 || t == 9 || t == 10 || t == 11;
}

LibraryError stb_error() {
  const char* reason = stbi_failure_reason();
  return library_malformed(reason ? reason : "stb_image could not decode the file");
}

struct StbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

}  // namespace

LibraryResult<GeneralProbe> stb_probe(ImageFormat format, std::span<const std::uint8_t> d) {
  if (!looks_like(format, d) || d.size() > 0x7FFFFFFF) {
    return std::unexpected(library_malformed(format == ImageFormat::Hdr ? "not HDR" : "not TGA"));
  }
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(d.data(), static_cast<int>(d.size()), &w, &h, &comp)) {
    return std::unexpected(stb_error());
  }
  if (w <= 0 || h <= 0 || comp < 1 || comp > 4) return std::unexpected(library_malformed("invalid image header"));
  GeneralProbe probe;
  probe.width = static_cast<std::uint32_t>(w);
  probe.height = static_cast<std::uint32_t>(h);
  if (format == ImageFormat::Hdr) {
    probe.kind = comp == 4 ? ColorKind::Rgba : ColorKind::Rgb;
    probe.type = SampleType::F32;
  } else {
    static constexpr ColorKind kKinds[] = {ColorKind::Gray, ColorKind::GrayA, ColorKind::Rgb,
                                           ColorKind::Rgba};
    probe.kind = kKinds[comp - 1];
  }
  return probe;
}

LibraryResult<std::vector<std::uint8_t>> stb_read(ImageFormat format,
                                                  std::span<const std::uint8_t> d,
                                                  const GeneralProbe& probe) {
  int w = 0, h = 0, comp = 0;
  const int want = static_cast<int>(channel_count(probe.kind));
  const std::size_t bytes = std::size_t{probe.width} * probe.height * want *
                            sample_bytes(probe.type);
  std::unique_ptr<void, StbFree> pixels(
      format == ImageFormat::Hdr
          ? static_cast<void*>(stbi_loadf_from_memory(d.data(), static_cast<int>(d.size()), &w, &h, &comp, want))
          : static_cast<void*>(stbi_load_from_memory(d.data(), static_cast<int>(d.size()), &w, &h, &comp, want)));
  if (!pixels) return std::unexpected(stb_error());
  if (static_cast<std::uint32_t>(w) != probe.width || static_cast<std::uint32_t>(h) != probe.height) {
    return std::unexpected(library_malformed("the image size changed while decoding"));
  }
  const auto* p = static_cast<const std::uint8_t*>(pixels.get());
  return std::vector<std::uint8_t>(p, p + bytes);  // floats are little-endian already
}

}  // namespace kestrova
