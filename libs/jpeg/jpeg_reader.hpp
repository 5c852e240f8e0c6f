#pragma once
// A safe face for libjpeg-turbo's decoder. libjpeg reports errors by
// longjmp; every library call sits behind this class in frames that own
// nothing, and failures come back as the library's own text.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kestrova {

enum class JpegColorSpace : std::uint8_t { unknown, grey, rgb, ycbcr, cmyk, ycck, other };

struct JpegHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;
  JpegColorSpace color_space = JpegColorSpace::unknown;
};

class JpegReader {
 public:
  // `max_memory` bounds the decoder's own working memory; progressive files
  // with more than kMaxScans scans are refused so a small file cannot cost
  // minutes of CPU.
  JpegReader(std::span<const std::uint8_t> data, std::uint64_t max_memory);
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  static constexpr int kMaxScans = 500;

  // Reads the headers; the error is the library's text.
  std::optional<std::string> read_header(JpegHeader& header);
  // Decodes every row into `out` (width × height × channels of the output
  // colour space: grey 1, rgb 3, cmyk/ycck 4), top row first.
  std::optional<std::string> decode(JpegColorSpace output, std::span<std::uint8_t> out);

 public:
  struct State;  // opaque; public so the library's C callbacks can name it

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kestrova
