#pragma once
// Shared helpers of the image codec tests.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "libs/image_codecs/decode_image.hpp"
#include "libs/image_codecs/encode_image.hpp"

namespace kestrova::testing {

inline DecodeLimits wide_limits() {
  return {std::uint64_t{1} << 40, std::uint64_t{1} << 40, 1'000'000, 1'000'000, false};
}

inline Image make_image(std::uint32_t w, std::uint32_t h, ColorKind kind, SampleType type,
                        std::vector<std::uint8_t> samples) {
  auto image = image_from_raw(w, h, kind, type, std::move(samples));
  if (!image) std::abort();
  return std::move(*image);
}

// A gradient with some texture, so filters and quantisers have work to do.
inline std::vector<std::uint8_t> pattern(std::uint32_t w, std::uint32_t h, std::uint32_t channels,
                                         std::uint32_t seed = 1) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * channels);
  std::uint32_t s = seed;
  for (std::size_t i = 0; i < px.size(); ++i) {
    s = s * 1664525u + 1013904223u;
    const std::size_t pixel = i / channels;
    const std::uint32_t x = pixel % w, y = static_cast<std::uint32_t>(pixel / w);
    px[i] = static_cast<std::uint8_t>(x * 3 + y * 5 + (i % channels) * 40 + ((s >> 28) & 3));
  }
  return px;
}

inline std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "/" + name;
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool have_tool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string error_text(const ImageResult& r) { return r ? "" : r.error().text(); }
inline std::string error_text(const EncodeResult& r) { return r ? "" : r.error().text(); }

}  // namespace kestrova::testing
