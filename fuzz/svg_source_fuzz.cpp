// Any bytes through SVG decoding, the three raw-text guards and the tree
// end in a tree or one error with a message, never a crash; decoded text
// stays within its limit and is UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/utf8.hpp"
#include "libs/svg/svg_guards.hpp"
#include "libs/svg/svg_source.hpp"
#include "libs/svg/svg_tree.hpp"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrova;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto text = decode_svg_source(bytes, 1 << 20);
  if (!text) {
    check(!text.error().message().empty(), "a decode error without a message");
    return 0;
  }
  check(text->size() <= (1u << 20), "decoded text past the limit");
  check(utf8_is_valid(*text), "decoded text is not UTF-8");
  if (svg_entity_guard(*text, kSvgEntityBudget)) return 0;
  if (svg_attribute_guard(*text, kSvgAttributesPerTag, kSvgAttributeSquares)) return 0;
  if (svg_nesting_guard(*text, kSvgNestingLimit)) return 0;
  auto tree = svg_parse_xml_tree(*text);
  if (!tree) check(!tree.error().message().empty(), "a tree error without a message");
  return 0;
}
