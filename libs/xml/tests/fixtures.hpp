#pragma once
// Compact text forms of trees for the XML tests: `a{x=1}("text" b)`.

#include <string>
#include <string_view>

#include "libs/xml/xml_reader.hpp"
#include "libs/xml/xml_tree.hpp"

namespace kestrova::testing {

inline void append_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
  }
  out.push_back('"');
}

inline void append_tree(std::string& out, const XmlElement& element) {
  out.append(element.name());
  if (!element.attributes().empty()) {
    out.push_back('{');
    bool first = true;
    for (const XmlAttribute& a : element.attributes()) {
      if (!first) out.push_back(',');
      first = false;
      out.append(a.name());
      out.push_back('=');
      append_quoted(out, a.value());
    }
    out.push_back('}');
  }
  if (element.children().empty()) return;
  out.push_back('(');
  bool first = true;
  for (const XmlNode& child : element.children()) {
    if (!first) out.push_back(' ');
    first = false;
    switch (child.kind()) {
      case XmlNodeKind::Element:
        append_tree(out, *child.as_element());
        break;
      case XmlNodeKind::Text:
        append_quoted(out, child.text());
        break;
      case XmlNodeKind::Cdata:
        out.append("cdata:");
        append_quoted(out, child.text());
        break;
      case XmlNodeKind::Comment:
        out.append("comment:");
        append_quoted(out, child.text());
        break;
      case XmlNodeKind::ProcessingInstruction:
        out.append("pi:");
        out.append(child.text());
        out.push_back(':');
        append_quoted(out, child.as_processing_instruction()->data());
        break;
    }
  }
  out.push_back(')');
}

inline std::string tree_text(const XmlElement& element) {
  std::string out;
  append_tree(out, element);
  return out;
}

// The tree's text form, or the error as "Kind number text".
inline std::string parse_text(std::string_view xml, const XmlReadOptions& options) {
  auto parsed = xml_parse_document(xml, options);
  if (parsed) return tree_text(parsed->root());
  static constexpr std::string_view kKinds[] = {"TooLarge",
                                                "TooDeep",
                                                "TooManyNodes",
                                                "TooManyElements",
                                                "TooManyAttributesOnElement",
                                                "TooManyAttributes",
                                                "Doctype",
                                                "UnknownEntity",
                                                "InvalidUtf8",
                                                "Syntax",
                                                "NoRoot"};
  const XmlError& e = parsed.error();
  std::string out(kKinds[static_cast<int>(e.kind)]);
  out += " " + std::to_string(e.number);
  if (!e.text.empty()) out += " " + e.text;
  return out;
}

}  // namespace kestrova::testing
