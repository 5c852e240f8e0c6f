// Any bytes read as an XFL document file end in an XML error or in a
// timeline skeleton within its limits, never a crash; the publish settings,
// colours and every edge string of the tree read too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "libs/xfl/xfl_document.hpp"
#include "libs/xfl/xfl_edges.hpp"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

constexpr std::uint64_t kTimelines = 3;
constexpr std::uint64_t kLayers = 5;

// Edge strings and colours anywhere in the tree, walked without recursion.
void read_values(const kestrova::XmlElement& root) {
  std::vector<const kestrova::XmlElement*> stack = {&root};
  while (!stack.empty()) {
    const kestrova::XmlElement* e = stack.back();
    stack.pop_back();
    if (const auto edges = kestrova::xfl_attribute(*e, "edges")) {
      const auto segments = kestrova::xfl_parse_edges(*edges);
      check(segments.size() <= kestrova::kXflMaxEdgeSegments, "more segments than the limit");
      for (const auto& s : segments)
        check(s.kind <= 1, "a segment of no kind");
    }
    const auto color = kestrova::xfl_parse_color(kestrova::xfl_attribute(*e, "color"),
                                                 kestrova::xfl_attribute(*e, "alpha"));
    check(color.alpha >= 0.0f && color.alpha <= 1.0f, "an alpha outside 0 to 1");
    for (const kestrova::XmlNode& child : e->children())
      if (const auto* c = child.as_element()) stack.push_back(c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = kestrova::xfl_parse_xml(std::span(data, size));
  if (!parsed) return 0;
  (void)kestrova::xfl_publish_settings(parsed->root());
  read_values(parsed->root());
  const auto header = kestrova::xfl_read_timelines(std::move(*parsed), kTimelines, kLayers);
  check(header.timelines.size() <= kTimelines, "more timelines than the limit");
  for (const auto& layers : header.timelines)
    check(layers.size() <= kLayers, "more layers than the limit");
  if (header.symbol_layers) check(header.symbol_layers->size() <= kLayers, "too many layers");
  return 0;
}
