// Frame preparation: an exact palette when the frame has few colours, else
// a NeuQuant palette learned at the requested speed.

#include <algorithm>

#include "libs/gif/gif_writer.hpp"
#include "libs/gif/neuquant.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t pack(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// The sorted distinct opaque colours, or none when there are more than max.
std::optional<std::vector<std::uint32_t>> exact_colours(const std::vector<std::uint8_t>& rgba,
                                                        std::size_t max) {
  std::vector<std::uint32_t> colours;
  std::uint32_t last = 0xFFFFFFFF;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i + 3] == 0) continue;
    const std::uint32_t c = pack(&rgba[i]);
    if (c == last) continue;
    last = c;
    const auto at = std::lower_bound(colours.begin(), colours.end(), c);
    if (at != colours.end() && *at == c) continue;
    if (colours.size() == max) return std::nullopt;
    colours.insert(at, c);
  }
  return colours;
}

}  // namespace

std::expected<GifFrame, GifError> gif_frame_from_rgba(std::uint32_t width, std::uint32_t height,
                                                      std::vector<std::uint8_t> rgba,
                                                      std::uint32_t speed) {
  if (width == 0 || height == 0 || width > 65535 || height > 65535) {
    return std::unexpected(GifError{GifError::Kind::bad_dimensions, {width, height}, {}});
  }
  if (speed < 1 || speed > 30) {
    return std::unexpected(GifError{GifError::Kind::bad_speed, {speed}, {}});
  }
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (rgba.size() != expected) {
    return std::unexpected(GifError{GifError::Kind::bad_frame_buffer, {0, rgba.size(), expected}, {}});
  }
  GifFrame frame;
  frame.width = static_cast<std::uint16_t>(width);
  frame.height = static_cast<std::uint16_t>(height);
  const std::size_t pixels = rgba.size() / 4;
  bool any_transparent = false;
  for (std::size_t i = 0; i < pixels && !any_transparent; ++i) any_transparent = rgba[4 * i + 3] == 0;
  const std::size_t room = any_transparent ? 255 : 256;
  const std::uint8_t shift = any_transparent ? 1 : 0;  // index 0 is transparent
  frame.indices.resize(pixels);
  if (any_transparent) frame.transparent = 0;
  if (const auto colours = exact_colours(rgba, room)) {
    frame.palette.assign((colours->size() + shift) * 3, 0);
    for (std::size_t i = 0; i < colours->size(); ++i) {
      const std::uint32_t c = (*colours)[i];
      std::uint8_t* p = &frame.palette[(i + shift) * 3];
      p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8),
      p[2] = static_cast<std::uint8_t>(c);
    }
    for (std::size_t i = 0; i < pixels; ++i) {
      const std::uint8_t* px = &rgba[4 * i];
      if (px[3] == 0) continue;
      const auto at = std::lower_bound(colours->begin(), colours->end(), pack(px));
      frame.indices[i] = static_cast<std::uint8_t>((at - colours->begin()) + shift);
    }
    return frame;
  }
  // Learn from the opaque pixels only, packed as RGB.
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (rgba[4 * i + 3] != 0) rgb.insert(rgb.end(), &rgba[4 * i], &rgba[4 * i] + 3);
  }
  const NeuQuant quantiser(rgb, static_cast<int>(room), static_cast<int>(speed));
  frame.palette.assign(shift * 3, 0);
  frame.palette.insert(frame.palette.end(), quantiser.palette().begin(), quantiser.palette().end());
  // Neighbouring pixels often repeat: a small direct-mapped cache of
  // colour -> index saves most palette searches.
  constexpr std::size_t kCache = 4096;
  std::vector<std::uint32_t> cache_key(kCache, 0xFFFFFFFF);
  std::vector<std::uint8_t> cache_index(kCache, 0);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* px = &rgba[4 * i];
    if (px[3] == 0) continue;
    const std::uint32_t c = pack(px);
    const std::size_t slot = (c * 2654435761u) >> 20;
    if (cache_key[slot] != c) {
      cache_key[slot] = c;
      cache_index[slot] = static_cast<std::uint8_t>(quantiser.index_of(px[0], px[1], px[2]) + shift);
    }
    frame.indices[i] = cache_index[slot];
  }
  return frame;
}

}  // namespace kestrova
