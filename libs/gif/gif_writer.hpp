#pragma once
// The animated GIF89a writer: frames quantised to a local palette each (in
// parallel, by the caller), then written in order behind one header.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrova {

struct GifOptions {
  std::uint32_t speed = 10;    // quantiser speed 1..30; 1 is slowest and best
  std::uint8_t disposal = 1;   // written for every frame
  bool loop_forever = true;
};

// A prepared frame: a local palette (RGB triples, at most 256 entries), an
// optional transparent index and one palette index per pixel.
struct GifFrame {
  std::vector<std::uint8_t> palette;
  std::optional<std::uint8_t> transparent;
  std::vector<std::uint8_t> indices;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

struct GifError {
  enum class Kind : std::uint8_t {
    bad_dimensions, bad_speed, bad_frame_buffer, frame_size_mismatch, no_frames, encode_failed
  };
  Kind kind = Kind::encode_failed;
  std::uint64_t values[4] = {};
  std::string message;  // the encoder's, for encode_failed
};

std::string gif_error_text(const GifError& error);

// Quantises straight RGBA (alpha 0 is transparent, any other alpha opaque).
// Touches nothing but its arguments: safe on many threads at once.
std::expected<GifFrame, GifError> gif_frame_from_rgba(std::uint32_t width, std::uint32_t height,
                                                      std::vector<std::uint8_t> rgba,
                                                      std::uint32_t speed);

class GifWriter {
 public:
  GifWriter(GifWriter&&) noexcept;
  GifWriter& operator=(GifWriter&&) noexcept;
  ~GifWriter();

  std::uint64_t frames_written() const { return frames_; }

 private:
  struct Encoder;
  GifWriter() = default;
  friend std::expected<GifWriter, GifError> gif_writer_new(std::vector<std::uint8_t>&,
                                                           std::uint16_t, std::uint16_t,
                                                           const GifOptions&);
  friend std::expected<void, GifError> gif_write_frame(GifWriter&, const GifFrame&,
                                                       std::uint16_t);
  friend std::expected<void, GifError> gif_writer_finish(GifWriter&);

  std::unique_ptr<Encoder> encoder_;
  GifOptions options_;
  std::uint16_t width_ = 0;
  std::uint16_t height_ = 0;
  std::uint64_t frames_ = 0;
};

// Writes the header (and the NETSCAPE loop block) into `out` at once; `out`
// must outlive the writer.
std::expected<GifWriter, GifError> gif_writer_new(std::vector<std::uint8_t>& out,
                                                  std::uint16_t width, std::uint16_t height,
                                                  const GifOptions& options);
std::expected<void, GifError> gif_write_frame(GifWriter& writer, const GifFrame& frame,
                                              std::uint16_t delay);
// Appends the trailer; the output then holds the whole file.
std::expected<void, GifError> gif_writer_finish(GifWriter& writer);

}  // namespace kestrova
