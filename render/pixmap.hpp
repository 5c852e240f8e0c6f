#pragma once
// The renderer's image: premultiplied 32-bit float RGBA, with its call
// parameters, counts and errors.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "doc/color.hpp"
#include "geom/affine.hpp"

namespace kestrova {

inline constexpr std::uint64_t kMaxRenderPixels = 16'777'216;  // 2^24

// A premultiplied colour; unlike Rgba it starts transparent.
struct Premul {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  friend constexpr bool operator==(const Premul&, const Premul&) = default;
};

// Zero-filled float storage taken from calloc, so a large image costs no
// clearing pass.
class FloatBuffer {
 public:
  FloatBuffer() = default;
  explicit FloatBuffer(std::size_t count);
  FloatBuffer(FloatBuffer&&) noexcept = default;
  FloatBuffer& operator=(FloatBuffer&&) noexcept = default;
  std::size_t size() const { return size_; }
  float* data() { return data_.get(); }
  const float* data() const { return data_.get(); }
  std::span<float> span() { return {data_.get(), size_}; }
  std::span<const float> span() const { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  std::unique_ptr<float, Free> data_;
  std::size_t size_ = 0;
};

struct Pixmap {
  FloatBuffer pixels;  // 4 floats a pixel (r, g, b, a), rows top first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Premul at(std::uint32_t x, std::uint32_t y) const;
};

struct RenderParams {
  std::optional<Rgba> background;  // straight colour; none: transparent
  Affine transform;                // display-list coordinates to output pixels
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct RenderStats {
  std::uint64_t items = 0;
  std::uint64_t fills = 0;
  std::uint64_t culled = 0;
  std::uint64_t points = 0;
  std::uint64_t area = 0;
  friend bool operator==(const RenderStats&, const RenderStats&) = default;
};

enum class RenderErrorKind : std::uint8_t { TooLarge, Png, Io };

struct RenderError {
  RenderErrorKind kind = RenderErrorKind::TooLarge;
  std::uint32_t width = 0;   // TooLarge
  std::uint32_t height = 0;  // TooLarge
  std::string message;       // Png, Io
};

std::string render_error_text(const RenderError& error);

// The TooLarge error when width × height passes the limit.
std::optional<RenderError> render_size_error(std::uint32_t width, std::uint32_t height);

// A transparent image, or TooLarge.
std::expected<Pixmap, RenderError> new_rgba_f32_image(std::uint32_t width, std::uint32_t height);

}  // namespace kestrova
