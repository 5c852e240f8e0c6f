// Transform lists and CSS colours from any text: the readers never crash,
// never read past their text, and give channels and alphas in range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "libs/svg/css_color.hpp"
#include "libs/svg/transform_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrova;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)parse_transform_list(text);
  if (const auto c = parse_css_color(text)) {
    if (!(c->a >= 0 && c->a <= 1)) std::abort();
  }
  return 0;
}
