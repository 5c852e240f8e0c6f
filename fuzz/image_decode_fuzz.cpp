// Fuzzes the image decode entry: the first byte picks the format, the rest
// is the file. Limits are small so the fuzzer spends its time in parsing.

#include <cstddef>
#include <cstdint>
#include <span>

#include "libs/image_codecs/decode_image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrova;
  if (size < 1) return 0;
  const auto format = static_cast<ImageFormat>(data[0] % kImageFormatCount);
  const DecodeLimits limits{1u << 22, 64u << 20, 4096, 4096, (data[0] & 0x80) != 0};
  auto image = decode_image(format, std::span(data + 1, size - 1), limits);
  if (image) {
    volatile std::size_t n = image->samples.size();
    (void)n;
  }
  return 0;
}
