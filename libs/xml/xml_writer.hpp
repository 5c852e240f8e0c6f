#pragma once
// Writes XML text one tag at a time into a growing string. The writer keeps
// only the names of open elements (in one string with start offsets), so end
// tags need no name from the caller. Every value and every piece of text is
// escaped; names are written as given and must come from the caller's own
// constants.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Appends text with XML's escapes; characters XML cannot hold (controls other
// than tab, LF and CR, U+FFFE, U+FFFF) are dropped and invalid UTF-8 becomes
// U+FFFD, so the output is always well-formed.
void xml_escape_text(std::string& out, std::string_view text);

// A sink whose every piece passes through xml_escape_text.
class XmlEscapingSink {
 public:
  explicit XmlEscapingSink(std::string& out) : out_(out) {}
  void append(std::string_view text) { xml_escape_text(out_, text); }
  template <std::integral T>
  void append(T value) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    append(std::string_view(buf, static_cast<std::size_t>(end - buf)));
  }

 private:
  std::string& out_;
};

class XmlStartTag;

class XmlWriter {
 public:
  // Compact output: no line breaks, no indentation.
  XmlWriter() = default;
  // Pretty output: `indent_unit` once per level, a line feed after each tag.
  explicit XmlWriter(std::string indent_unit) : indent_(std::move(indent_unit)) {}
  std::size_t depth() const { return name_starts_.size(); }

 private:
  friend XmlStartTag xml_write_indent(XmlWriter& writer, std::string_view name);
  friend void xml_write_attribute(XmlStartTag& tag, std::string_view name, std::string_view value);
  friend void xml_close_start_tag(XmlStartTag&& tag);
  friend void xml_close_empty_element(XmlStartTag&& tag);
  friend void xml_end_element(XmlWriter& writer);
  friend std::string xml_finish(XmlWriter&& writer);
  friend void xml_write_text(XmlWriter& writer, std::string_view text);
  void write_indent(std::size_t levels);
  void line_break();

  std::string out_;
  std::string open_names_;  // open element names, outermost first, then the tag being started
  std::vector<std::uint32_t> name_starts_;
  std::optional<std::string> indent_;
};

// The start tag being written: attributes go in while it is held, then it is
// ended once, as an open element or as an empty one.
class XmlStartTag {
 public:
  XmlStartTag(XmlStartTag&&) = default;
  XmlStartTag(const XmlStartTag&) = delete;
  XmlStartTag& operator=(const XmlStartTag&) = delete;
  XmlWriter& writer() const { return writer_; }

 private:
  friend XmlStartTag xml_write_indent(XmlWriter& writer, std::string_view name);
  friend void xml_close_start_tag(XmlStartTag&& tag);
  friend void xml_close_empty_element(XmlStartTag&& tag);
  XmlStartTag(XmlWriter& writer, std::size_t name_start)
      : writer_(writer), name_start_(name_start) {}
  XmlWriter& writer_;
  std::size_t name_start_;
};

// Indents for the current depth (pretty output) and writes `<` and the name.
XmlStartTag xml_write_indent(XmlWriter& writer, std::string_view name);

// Writes ` name="value"` with the value escaped.
void xml_write_attribute(XmlStartTag& tag, std::string_view name, std::string_view value);
template <std::integral T>
void xml_write_attribute(XmlStartTag& tag, std::string_view name, T value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  xml_write_attribute(tag, name, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// Writes `>` and opens the element.
void xml_close_start_tag(XmlStartTag&& tag);
// Writes `/>`; the element is never opened.
void xml_close_empty_element(XmlStartTag&& tag);
// Writes the innermost open element's end tag; nothing when none is open.
void xml_end_element(XmlWriter& writer);
// Escaped text content at the current place.
void xml_write_text(XmlWriter& writer, std::string_view text);
// Ends every open element and hands over the text.
std::string xml_finish(XmlWriter&& writer);

}  // namespace kestrova
