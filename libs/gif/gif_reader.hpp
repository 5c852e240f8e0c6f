#pragma once
// The first frame of a GIF through giflib, composed onto the logical
// screen: transparent black where the frame does not reach or is
// transparent.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kestrova {

class GifFirstFrameReader {
 public:
  explicit GifFirstFrameReader(std::span<const std::uint8_t> data);
  ~GifFirstFrameReader();
  GifFirstFrameReader(const GifFirstFrameReader&) = delete;
  GifFirstFrameReader& operator=(const GifFirstFrameReader&) = delete;

  // Reads the screen descriptor; the error is giflib's text.
  std::optional<std::string> open();
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // Decodes the first frame into `rgba` (width × height × 4 bytes).
  std::optional<std::string> read_rgba(std::span<std::uint8_t> rgba);

 private:
  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  friend int gif_read_bytes(void*, std::uint8_t*, int);
};

}  // namespace kestrova
