// Any bytes given to the XML reader, under both option sets, end in a tree
// or one error, never a crash. A tree holds only well-formed UTF-8 (lenient
// mode repairs, strict mode refuses), and it stays within its limits.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/utf8.hpp"
#include "libs/xml/xml_reader.hpp"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::uint64_t walk(const kestrova::XmlElement& element, std::uint64_t depth,
                   const kestrova::XmlReadOptions& options) {
  check(depth <= options.max_depth, "the tree is deeper than the limit");
  check(kestrova::utf8_is_valid(element.name()), "a name is not UTF-8");
  std::uint64_t nodes = 1;
  for (const kestrova::XmlAttribute& a : element.attributes()) {
    check(kestrova::utf8_is_valid(a.name()) && kestrova::utf8_is_valid(a.value()),
          "an attribute is not UTF-8");
  }
  for (const kestrova::XmlNode& child : element.children()) {
    if (const auto* e = child.as_element()) {
      nodes += walk(*e, depth + 1, options);
    } else {
      check(kestrova::utf8_is_valid(child.text()), "a text is not UTF-8");
      ++nodes;
    }
  }
  return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& options :
       {kestrova::XmlReadOptions::importer(), kestrova::XmlReadOptions::wav_metadata()}) {
    auto parsed = kestrova::xml_parse_document(std::span(data, size), options);
    if (!parsed) continue;
    check(walk(parsed->root(), 1, options) <= options.max_nodes, "more nodes than the limit");
    (void)kestrova::xml_element_text(parsed->root());
  }
  return 0;
}
