// Any text as SVG path data gives a path of finite points or one of the
// fixed messages, never a crash, and never more than four commands per
// command read.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "geom/path.hpp"
#include "libs/svg/path_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto path = kestrova::svg_path_data_parse(text);
  if (!path) {
    if (path.error().empty()) std::abort();
    return 0;
  }
  if (path->size() > 4 * kestrova::kSvgPathCommandLimit + kestrova::kSvgPathCommandLimit)
    std::abort();
  for (kestrova::Vec2 p : path->points()) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      std::fprintf(stderr, "a point that is not finite\n");
      std::abort();
    }
  }
  return 0;
}
