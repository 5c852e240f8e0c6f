// GIF first frames through giflib.

#include "libs/gif/gif_reader.hpp"
#include "libs/image_codecs/general_codec.hpp"

namespace kestrova {

LibraryResult<GeneralProbe> gif_probe(std::span<const std::uint8_t> data) {
  GifFirstFrameReader reader(data);
  if (auto error = reader.open()) return std::unexpected(library_malformed(*error));
  GeneralProbe probe;
  probe.width = reader.width();
  probe.height = reader.height();
  probe.kind = ColorKind::Rgba;
  return probe;
}

LibraryResult<std::vector<std::uint8_t>> gif_read(std::span<const std::uint8_t> data,
                                                  const GeneralProbe& probe) {
  GifFirstFrameReader reader(data);
  if (auto error = reader.open()) return std::unexpected(library_malformed(*error));
  std::vector<std::uint8_t> rgba(std::size_t{probe.width} * probe.height * 4);
  if (auto error = reader.read_rgba(rgba)) return std::unexpected(library_malformed(*error));
  return rgba;
}

}  // namespace kestrova
