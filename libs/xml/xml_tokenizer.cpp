#include "libs/xml/xml_tokenizer.hpp"

#include <array>
#include <cstring>

namespace kestrova {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a tag or attribute name.
constexpr std::array<bool, 256> kNameStop = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view(" \t\n\r/>=<\"'"))
    t[c] = true;
  return t;
}();

constexpr bool stops_name(char c) {
  return kNameStop[static_cast<unsigned char>(c)];
}

// Position of `c` in text[from, to), or `to`.
std::size_t find_byte(std::string_view text, std::size_t from, std::size_t to, char c) {
  if (from >= to) return to;
  const void* hit = std::memchr(text.data() + from, c, to - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : to;
}

bool starts_with_at(std::string_view text, std::size_t at, std::string_view what) {
  return text.substr(at, what.size()) == what;
}

}  // namespace

XmlTokenizer::XmlTokenizer(std::string_view text) : text_(text) {
  if (starts_with_at(text_, 0, "\xEF\xBB\xBF")) pos_ = 3;
}

XmlToken XmlTokenizer::next() {
  if (pending_reference_ != kNone) {
    const std::size_t amp = pending_reference_;
    const std::size_t semi = pending_semicolon_;
    pending_reference_ = kNone;
    pos_ = semi + 1;
    return {XmlTokenKind::Reference, amp, text_.substr(amp + 1, semi - amp - 1), {}};
  }
  if (pos_ >= text_.size()) return {XmlTokenKind::End, text_.size(), {}, {}};
  if (text_[pos_] == '<') return markup();
  return text_run();
}

// Where the `;` of a reference starting at `amp` stands, or kNone when a `&`,
// a `<` or the end comes first (the `&` is then plain text).
std::size_t XmlTokenizer::reference_end(std::size_t amp) const {
  for (std::size_t i = amp + 1; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == ';') return i;
    if (c == '&' || c == '<') return kNone;
  }
  return kNone;
}

XmlToken XmlTokenizer::text_run() {
  const std::size_t start = pos_;
  const std::size_t lt = find_byte(text_, start, text_.size(), '<');
  for (std::size_t amp = find_byte(text_, start, lt, '&'); amp < lt;
       amp = find_byte(text_, amp + 1, lt, '&')) {
    const std::size_t semi = reference_end(amp);
    if (semi == kNone) continue;
    pending_reference_ = amp;
    pending_semicolon_ = semi;
    if (amp == start) return next();
    pos_ = amp;
    return {XmlTokenKind::Text, start, {}, text_.substr(start, amp - start)};
  }
  pos_ = lt;
  return {XmlTokenKind::Text, start, {}, text_.substr(start, lt - start)};
}

XmlToken XmlTokenizer::markup() {
  const std::size_t at = pos_;
  if (at + 1 >= text_.size()) return error(at, "a tag is not closed");
  switch (text_[at + 1]) {
    case '/':
      return end_tag(at);
    case '!':
      return bang(at);
    case '?':
      return processing_instruction(at);
    default:
      return start_tag(at);
  }
}

XmlToken XmlTokenizer::start_tag(std::size_t at) {
  std::size_t p = at + 1;
  while (p < text_.size() && !stops_name(text_[p]))
    ++p;
  if (p >= text_.size()) return error(at, "a tag is not closed");
  if (p == at + 1) return error(at, "a `<` is not followed by a name");
  pos_ = p;
  tag_start_ = at;
  empty_element_ = false;
  return {XmlTokenKind::StartTag, at, text_.substr(at + 1, p - at - 1), {}};
}

XmlAttributeStep XmlTokenizer::malformed(XmlRawAttribute& out, std::size_t at,
                                         std::string_view message) {
  out.pos = at;
  out.message = message;
  return XmlAttributeStep::Malformed;
}

XmlAttributeStep XmlTokenizer::next_attribute(XmlRawAttribute& out) {
  const auto unclosed = [&](std::size_t at, std::string_view message) {
    out.pos = at;
    out.message = message;
    pos_ = text_.size();
    return XmlAttributeStep::Error;
  };
  while (pos_ < text_.size() && is_space(text_[pos_]))
    ++pos_;
  if (pos_ >= text_.size()) return unclosed(tag_start_, "a tag is not closed");
  const std::size_t at = pos_;
  const char c = text_[at];
  if (c == '>') {
    ++pos_;
    return XmlAttributeStep::End;
  }
  if (c == '/') {
    if (at + 1 >= text_.size()) return unclosed(tag_start_, "a tag is not closed");
    ++pos_;
    if (text_[at + 1] != '>') return malformed(out, at, "a `/` in a tag is not followed by `>`");
    ++pos_;
    empty_element_ = true;
    return XmlAttributeStep::End;
  }
  if (c == '"' || c == '\'') {
    const std::size_t close = find_byte(text_, at + 1, text_.size(), c);
    if (close >= text_.size()) return unclosed(at, "an attribute value is not closed");
    pos_ = close + 1;
    return malformed(out, at, "an attribute has no name");
  }
  if (c == '=' || c == '<') {
    ++pos_;
    return malformed(out, at, "an attribute has no name");
  }
  std::size_t p = at;
  while (p < text_.size() && !stops_name(text_[p]))
    ++p;
  const std::string_view name = text_.substr(at, p - at);
  while (p < text_.size() && is_space(text_[p]))
    ++p;
  pos_ = p;
  if (p >= text_.size()) return unclosed(tag_start_, "a tag is not closed");
  if (text_[p] != '=') return malformed(out, at, "an attribute has no value");
  ++p;
  while (p < text_.size() && is_space(text_[p]))
    ++p;
  pos_ = p;
  if (p >= text_.size()) return unclosed(tag_start_, "a tag is not closed");
  const char quote = text_[p];
  if (quote != '"' && quote != '\'') return malformed(out, at, "an attribute value is not quoted");
  const std::size_t close = find_byte(text_, p + 1, text_.size(), quote);
  if (close >= text_.size()) return unclosed(at, "an attribute value is not closed");
  out.name = name;
  out.value = text_.substr(p + 1, close - p - 1);
  out.pos = at;
  pos_ = close + 1;
  return XmlAttributeStep::Attribute;
}

XmlToken XmlTokenizer::end_tag(std::size_t at) {
  std::size_t p = at + 2;
  while (p < text_.size() && !is_space(text_[p]) && text_[p] != '>' && text_[p] != '<')
    ++p;
  const std::string_view name = text_.substr(at + 2, p - at - 2);
  while (p < text_.size() && is_space(text_[p]))
    ++p;
  if (p >= text_.size()) return error(at, "an end tag is not closed");
  if (text_[p] != '>') return error(at, "an end tag holds more than its name");
  if (name.empty()) return error(at, "an end tag has no name");
  pos_ = p + 1;
  return {XmlTokenKind::EndTag, at, name, {}};
}

XmlToken XmlTokenizer::bang(std::size_t at) {
  const auto closed_by = [&](XmlTokenKind kind, std::size_t body, std::string_view close,
                             std::string_view message) -> XmlToken {
    const std::size_t end = text_.find(close, body);
    if (end == kNone) return error(at, message);
    pos_ = end + close.size();
    return {kind, at, {}, text_.substr(body, end - body)};
  };
  if (starts_with_at(text_, at, "<!--")) {
    return closed_by(XmlTokenKind::Comment, at + 4, "-->", "a comment is not closed");
  }
  if (starts_with_at(text_, at, "<![CDATA[")) {
    return closed_by(XmlTokenKind::Cdata, at + 9, "]]>", "a CDATA section is not closed");
  }
  if (starts_with_at(text_, at, "<!DOCTYPE") && at + 9 < text_.size() && is_space(text_[at + 9])) {
    return doctype(at);
  }
  // A text that ends inside one of the openers is a construct left open.
  const std::string_view rest = text_.substr(at);
  for (std::string_view opener : {"<!--", "<![CDATA[", "<!DOCTYPE "}) {
    if (rest.size() < opener.size() && opener.starts_with(rest)) {
      return error(at, "a markup declaration is not closed");
    }
  }
  return error(at, "unknown markup after `<!`");
}

XmlToken XmlTokenizer::processing_instruction(std::size_t at) {
  std::size_t p = at + 2;
  while (p < text_.size() && !is_space(text_[p]) && text_[p] != '?')
    ++p;
  const std::string_view target = text_.substr(at + 2, p - at - 2);
  const bool declaration = target == "xml";
  const std::size_t end = text_.find("?>", p);
  if (end == kNone) {
    return error(at, declaration ? "the XML declaration is not closed"
                                 : "a processing instruction is not closed");
  }
  if (target.empty()) return error(at, "a processing instruction has no target");
  pos_ = end + 2;
  return {declaration ? XmlTokenKind::Declaration : XmlTokenKind::ProcessingInstruction, at, target,
          text_.substr(p, end - p)};
}

XmlToken XmlTokenizer::doctype(std::size_t at) {
  const auto skip_to = [&](std::size_t from, std::string_view close) {
    const std::size_t end = text_.find(close, from);
    return end == kNone ? kNone : end + close.size();
  };
  std::size_t p = at + 9;
  bool in_subset = false;
  while (p < text_.size()) {
    const char c = text_[p];
    if (c == '"' || c == '\'') {
      const std::size_t close = find_byte(text_, p + 1, text_.size(), c);
      p = close >= text_.size() ? kNone : close + 1;
    } else if (in_subset && starts_with_at(text_, p, "<!--")) {
      p = skip_to(p + 4, "-->");
    } else if (in_subset && starts_with_at(text_, p, "<?")) {
      p = skip_to(p + 2, "?>");
    } else if (c == '[' && !in_subset) {
      in_subset = true;
      ++p;
    } else if (c == ']' && in_subset) {
      in_subset = false;
      ++p;
    } else if (c == '>' && !in_subset) {
      pos_ = p + 1;
      return {XmlTokenKind::Doctype, at, {}, text_.substr(at + 9, p - at - 9)};
    } else {
      ++p;
    }
    if (p == kNone) break;
  }
  return error(at, "a DOCTYPE is not closed");
}

XmlToken XmlTokenizer::error(std::size_t at, std::string_view message) {
  pos_ = text_.size();
  pending_reference_ = kNone;
  return {XmlTokenKind::Error, at, {}, message};
}

}  // namespace kestrova
