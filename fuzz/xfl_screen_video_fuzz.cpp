// Any bytes given to the Screen Video decoder give nothing or a whole image
// of the size its header states, never a crash; a tight byte limit refuses
// rather than allocates.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "libs/xfl/screen_video.hpp"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span frame(data, size);
  const auto image = kestrova::decode_screen_video_frame(frame, 8192, 1u << 28);
  if (image) {
    check(image->width == ((data[0] & 0x0F) << 8 | data[1]), "a width that is not the header's");
    check(image->height == ((data[2] & 0x0F) << 8 | data[3]), "a height that is not the header's");
    check(image->rgba.size() == std::size_t{image->width} * image->height * 4, "a short image");
    for (std::size_t i = 3; i < image->rgba.size(); i += 4)
      check(image->rgba[i] == 255, "a pixel that is not opaque");
  }
  const auto small = kestrova::decode_screen_video_frame(frame, 8192, 4096);
  if (small) check(small->rgba.size() <= 4096, "an image beyond the byte limit");
  return 0;
}
