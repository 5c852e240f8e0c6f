#include "libs/xml/xml_writer.hpp"

#include <utility>

#include "libs/xml/xml_chars.hpp"

namespace kestrova {
namespace {

std::string_view escape_of(char c) {
  switch (c) {
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};  // the other controls have no escape and are dropped
  }
}

bool needs_care(unsigned char c) {
  return c < 0x20 || c == '"' || c == '&' || c == '<' || c == '>' || c == 0xEF;
}

// `text` is well-formed UTF-8 here.
void escape_valid(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t run = pos;
    while (run < text.size() && !needs_care(static_cast<unsigned char>(text[run])))
      ++run;
    out.append(text.substr(pos, run - pos));
    if (run >= text.size()) break;
    const char c = text[run];
    if (c != '\xEF') {
      out.append(escape_of(c));
      pos = run + 1;
      continue;
    }
    // U+FFFE and U+FFFF are not XML characters; the rest of U+Fxxx is kept.
    const std::string_view seq = text.substr(run, 3);
    if (seq != "\xEF\xBF\xBE" && seq != "\xEF\xBF\xBF") out.append(seq);
    pos = run + seq.size();
  }
}

}  // namespace

void xml_escape_text(std::string& out, std::string_view text) {
  if (!xml_first_invalid_utf8(text)) {
    escape_valid(out, text);
    return;
  }
  std::string repaired;
  xml_append_repaired(repaired, text);
  escape_valid(out, repaired);
}

void XmlWriter::write_indent(std::size_t levels) {
  if (!indent_) return;
  for (std::size_t i = 0; i < levels; ++i)
    out_.append(*indent_);
}

void XmlWriter::line_break() {
  if (indent_) out_.push_back('\n');
}

XmlStartTag xml_write_indent(XmlWriter& writer, std::string_view name) {
  writer.write_indent(writer.depth());
  writer.out_.push_back('<');
  writer.out_.append(name);
  const std::size_t start = writer.open_names_.size();
  writer.open_names_.append(name);
  return XmlStartTag(writer, start);
}

void xml_write_attribute(XmlStartTag& tag, std::string_view name, std::string_view value) {
  std::string& out = tag.writer().out_;
  out.push_back(' ');
  out.append(name);
  out.append("=\"");
  XmlEscapingSink(out).append(value);
  out.push_back('"');
}

void xml_close_start_tag(XmlStartTag&& tag) {
  XmlWriter& writer = tag.writer();
  writer.out_.push_back('>');
  writer.name_starts_.push_back(static_cast<std::uint32_t>(tag.name_start_));
  writer.line_break();
}

void xml_close_empty_element(XmlStartTag&& tag) {
  XmlWriter& writer = tag.writer();
  writer.out_.append("/>");
  writer.open_names_.resize(tag.name_start_);
  writer.line_break();
}

void xml_end_element(XmlWriter& writer) {
  if (writer.name_starts_.empty()) return;
  const std::size_t start = writer.name_starts_.back();
  writer.name_starts_.pop_back();
  writer.write_indent(writer.depth());
  writer.out_.append("</");
  writer.out_.append(std::string_view(writer.open_names_).substr(start));
  writer.out_.push_back('>');
  writer.open_names_.resize(start);
  writer.line_break();
}

void xml_write_text(XmlWriter& writer, std::string_view text) {
  xml_escape_text(writer.out_, text);
}

std::string xml_finish(XmlWriter&& writer) {
  while (!writer.name_starts_.empty())
    xml_end_element(writer);
  return std::move(writer.out_);
}

}  // namespace kestrova
