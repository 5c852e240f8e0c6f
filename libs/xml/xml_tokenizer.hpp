#pragma once
// The pull tokenizer under the XML reader. It splits text into events and
// enforces only the syntax of each construct: end tags are not matched, an
// end tag with nothing open is reported, attribute names may repeat and `--`
// may stand inside a comment; all of that is the reader's business. Messages
// for constructs left open at the end contain "not closed"; no other message
// contains it, "does not match" or "no start tag".

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrova {

enum class XmlTokenKind : std::uint8_t {
  StartTag,  // attributes follow through next_attribute()
  EndTag,
  Text,
  Cdata,
  Comment,
  Declaration,  // <?xml ...?>
  ProcessingInstruction,
  Doctype,
  Reference,  // &name; outside markup
  End,
  Error,  // text: the message
};

struct XmlToken {
  XmlTokenKind kind = XmlTokenKind::End;
  std::size_t pos = 0;    // where the event starts
  std::string_view name;  // tag, end tag, target or reference name
  std::string_view text;  // content, or the message of an Error
};

enum class XmlAttributeStep : std::uint8_t {
  Attribute,
  Malformed,  // skipped; message in `message`
  End,        // the start tag ended; empty_element() tells how
  Error,      // the tag runs to the end of the text; message in `message`
};

struct XmlRawAttribute {
  std::string_view name;
  std::string_view value;  // raw, between the quotes
  std::string_view message;
  std::size_t pos = 0;  // where the attribute starts
};

class XmlTokenizer {
 public:
  explicit XmlTokenizer(std::string_view text);
  XmlToken next();
  // After a StartTag: the tag's attributes, one per call, then End.
  XmlAttributeStep next_attribute(XmlRawAttribute& out);
  bool empty_element() const { return empty_element_; }
  std::size_t position() const { return pos_; }
  // Whether next() starts reading at position(); a reference found behind
  // a text run is still to come otherwise.
  bool at_position() const { return pending_reference_ == std::string_view::npos; }
  // Continues after a construct that the caller read itself.
  void resume_at(std::size_t pos) { pos_ = pos; }

 private:
  XmlToken text_run();
  XmlToken markup();
  XmlToken start_tag(std::size_t at);
  XmlToken end_tag(std::size_t at);
  XmlToken bang(std::size_t at);
  XmlToken processing_instruction(std::size_t at);
  XmlToken doctype(std::size_t at);
  XmlToken error(std::size_t at, std::string_view message);
  XmlAttributeStep malformed(XmlRawAttribute& out, std::size_t at, std::string_view message);
  std::size_t reference_end(std::size_t amp) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t tag_start_ = 0;
  // A reference that text_run found behind the text it returned.
  std::size_t pending_reference_ = std::string_view::npos;
  std::size_t pending_semicolon_ = 0;
  bool empty_element_ = false;
};

}  // namespace kestrova
