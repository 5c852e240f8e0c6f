#include "render/pixmap.hpp"

#include <new>

namespace kestrova {

FloatBuffer::FloatBuffer(std::size_t count) : size_(count) {
  if (count == 0) return;
  data_.reset(static_cast<float*>(std::calloc(count, sizeof(float))));
  if (!data_) throw std::bad_alloc();
}

Premul Pixmap::at(std::uint32_t x, std::uint32_t y) const {
  if (x >= width || y >= height) return {};
  const float* p = pixels.data() + (std::size_t{y} * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::string render_error_text(const RenderError& error) {
  switch (error.kind) {
    case RenderErrorKind::TooLarge:
      return "image " + std::to_string(error.width) + "\u00d7" + std::to_string(error.height) +
             " is too large (limit " + std::to_string(kMaxRenderPixels) + " pixels)";
    case RenderErrorKind::Png:
      return "PNG encoding failed: " + error.message;
    case RenderErrorKind::Io:
      return "I/O error: " + error.message;
  }
  return {};
}

std::optional<RenderError> render_size_error(std::uint32_t width, std::uint32_t height) {
  if (std::uint64_t{width} * height <= kMaxRenderPixels) return std::nullopt;
  return RenderError{RenderErrorKind::TooLarge, width, height, {}};
}

std::expected<Pixmap, RenderError> new_rgba_f32_image(std::uint32_t width, std::uint32_t height) {
  if (auto error = render_size_error(width, height)) return std::unexpected(*error);
  Pixmap pixmap;
  pixmap.pixels = FloatBuffer(std::size_t{width} * height * 4);
  pixmap.width = width;
  pixmap.height = height;
  return pixmap;
}

}  // namespace kestrova
