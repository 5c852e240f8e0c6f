#include "libs/xml/xml_reader.hpp"

#include <utility>
#include <vector>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "libs/xml/xml_chars.hpp"
#include "libs/xml/xml_input.hpp"
#include "libs/xml/xml_quick_scan.hpp"
#include "libs/xml/xml_tokenizer.hpp"
#include "libs/xml/xml_tree_builder.hpp"

namespace kestrova {
namespace {

// Every size in the tree is 32-bit; text that repairs can triple stays
// below that with this cap.
constexpr std::size_t kMaxText = std::size_t{1} << 30;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

using Failure = std::optional<XmlError>;

XmlError syntax(std::size_t pos, std::string message) {
  return {XmlErrorKind::Syntax, pos, std::move(message)};
}

bool is_namespace_declaration(std::string_view name) {
  return name == "xmlns" || name.starts_with("xmlns:");
}

std::string_view trim_leading_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (!is_unicode_space(utf8_decode(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

// A `[` outside quoted literals; one inside a system literal opens nothing.
bool opens_internal_subset(std::string_view doctype) {
  char quote = 0;
  for (char c : doctype) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      return true;
    }
  }
  return false;
}

bool is_xml_blank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

struct RawAttribute {
  std::string_view name;
  std::string_view value;
  bool declaration;
};

struct Expanded {
  std::string_view uri;
  std::string_view local;
  bool bound = false;
};

struct Binding {
  std::string_view prefix;
  std::string_view uri;
};

class Reader {
 public:
  Reader(const XmlReadOptions& options, XmlInputText text)
      : options_(options),
        input_(std::move(text)),
        valid_utf8_(input_.valid_utf8),
        builder_(options),
        tokenizer_(input_.view()),
        checks_end_tags_(options.strict || options.check_end_tags),
        quick_(!options.strict && valid_utf8_) {}

  std::expected<XmlDocument, XmlError> run();

 private:
  enum class Quick : std::uint8_t { Done, Declined, Failed };
  Quick quick_step(Failure& failure);
  Failure quick_start_tag(std::size_t at, const XmlQuickTag& tag);
  Failure step(const XmlToken& token);
  Failure start_tag(const XmlToken& token);
  Failure read_attributes(const XmlToken& token);
  Failure check_unique(std::size_t pos);
  Failure end_tag(const XmlToken& token);
  Failure end_of_element();
  Failure text(const XmlToken& token);
  Failure add_text_piece(std::string_view piece);
  Failure cdata(const XmlToken& token);
  Failure reference(const XmlToken& token);
  Failure comment(const XmlToken& token);
  Failure processing_instruction(const XmlToken& token);
  Failure doctype(const XmlToken& token);
  Failure outside_root(const XmlToken& token) const;
  // Checks a piece of the text as UTF-8. Lenient mode repairs an invalid
  // piece into repaired_ and sets `was_repaired`.
  Failure check_utf8(std::string_view piece, bool& was_repaired);
  // The piece, or its repaired form until the next check.
  std::string_view checked(std::string_view piece, Failure& failure);
  std::optional<std::string_view> resolve_prefix(std::string_view prefix) const;
  std::size_t offset(std::string_view piece) const {
    return static_cast<std::size_t>(piece.data() - input_.start);
  }

  const XmlReadOptions& options_;
  const XmlInputText input_;
  const bool valid_utf8_;  // the whole text is, so no piece needs a check
  XmlTreeBuilder builder_;
  XmlTokenizer tokenizer_;
  const bool checks_end_tags_;
  // Lenient reading of valid UTF-8 takes plain constructs without the
  // tokenizer (strict mode's extra checks all go the long way).
  const bool quick_;
  bool root_seen_ = false;
  std::vector<XmlQuickAttribute> quick_attributes_;
  std::string repaired_;
  std::vector<RawAttribute> raw_;
  std::vector<XmlAttributeDraft> drafts_;
  std::vector<Binding> bindings_;
  std::vector<Expanded> expanded_;
  std::vector<std::size_t> scopes_;  // bindings_ size when each open element started
};

std::expected<XmlDocument, XmlError> Reader::run() {
  for (;;) {
    // Lenient reading ends with the root: whatever follows is never seen.
    if (!options_.strict && builder_.root_complete()) break;
    if (quick_) {
      Failure failure;
      const Quick quick = quick_step(failure);
      if (quick == Quick::Failed) return std::unexpected(std::move(*failure));
      if (quick == Quick::Done) continue;
    }
    const XmlToken token = tokenizer_.next();
    if (token.kind == XmlTokenKind::End) {
      if (builder_.depth() > 0 && checks_end_tags_) {
        return std::unexpected(syntax(token.pos, "an element is not closed"));
      }
      break;
    }
    if (Failure failure = step(token)) return std::unexpected(std::move(*failure));
  }
  return builder_.finish();
}

Reader::Quick Reader::quick_step(Failure& failure) {
  const std::string_view text = input_.view();
  const std::size_t at = tokenizer_.position();
  if (!tokenizer_.at_position() || at >= text.size()) return Quick::Declined;
  XmlQuickTag tag;
  if (text[at] != '<') {
    const std::size_t end = xml_quick_text_end(text, at);
    if (end < text.size() && text[end] == '&') return Quick::Declined;
    // Valid UTF-8 outside strict mode: text goes to the open element, or
    // nowhere when none is open.
    failure = builder_.add_text(text.substr(at, end - at));
    tag.end = end;
  } else if (at + 1 < text.size() && text[at + 1] == '/') {
    if (!xml_quick_end_tag(text, at, tag)) return Quick::Declined;
    failure = end_tag({XmlTokenKind::EndTag, at, tag.name, {}});
  } else if (at + 1 < text.size() && text[at + 1] != '!' && text[at + 1] != '?') {
    if (!xml_quick_start_tag(text, at, tag, quick_attributes_)) return Quick::Declined;
    failure = quick_start_tag(at, tag);
  } else {
    return Quick::Declined;
  }
  if (failure) return Quick::Failed;
  tokenizer_.resume_at(tag.end);
  return Quick::Done;
}

// The long way's start_tag for a tag whose syntax is known to be sound.
Failure Reader::quick_start_tag(std::size_t at, const XmlQuickTag& tag) {
  if (builder_.depth() == 0) root_seen_ = true;
  if (builder_.depth() >= options_.max_depth) {
    return XmlError{XmlErrorKind::TooDeep, options_.max_depth, {}};
  }
  const std::string_view name = builder_.keep(tag.name);
  if (quick_attributes_.size() > options_.max_attributes_per_element) {
    return XmlError{
        XmlErrorKind::TooManyAttributesOnElement, options_.max_attributes_per_element, {}};
  }
  std::size_t kept = quick_attributes_.size();
  if (!options_.keep_namespace_declarations) {
    for (const XmlQuickAttribute& raw : quick_attributes_)
      kept -= is_namespace_declaration(raw.name) ? 1 : 0;
  }
  builder_.prepare_element(name, kept);
  std::size_t index = 0;
  for (const XmlQuickAttribute& raw : quick_attributes_) {
    if (!options_.keep_namespace_declarations && is_namespace_declaration(raw.name)) continue;
    const std::string_view attribute_name = builder_.keep(raw.name);
    if (raw.plain) {
      builder_.set_attribute(index++, attribute_name, builder_.keep_plain_value(raw.value));
      continue;
    }
    std::string_view unknown;
    const auto value = builder_.keep_normalized_value(raw.value, options_.unknown_entity, unknown);
    if (!value) return XmlError{XmlErrorKind::UnknownEntity, at, std::string(unknown)};
    builder_.set_attribute(index++, attribute_name, *value);
  }
  if (Failure failure = builder_.open_prepared(at, tag.name)) return failure;
  if (tag.empty) return end_of_element();
  return std::nullopt;
}

Failure Reader::step(const XmlToken& token) {
  switch (token.kind) {
    case XmlTokenKind::StartTag:
      return start_tag(token);
    case XmlTokenKind::EndTag:
      return end_tag(token);
    case XmlTokenKind::Text:
      return text(token);
    case XmlTokenKind::Cdata:
      return cdata(token);
    case XmlTokenKind::Reference:
      return reference(token);
    case XmlTokenKind::Comment:
      return comment(token);
    case XmlTokenKind::ProcessingInstruction:
      return processing_instruction(token);
    case XmlTokenKind::Doctype:
      return doctype(token);
    case XmlTokenKind::Error:
      return syntax(token.pos, std::string(token.text));
    case XmlTokenKind::Declaration:
    case XmlTokenKind::End:
      break;
  }
  return std::nullopt;
}

Failure Reader::check_utf8(std::string_view piece, bool& was_repaired) {
  was_repaired = false;
  if (valid_utf8_) return std::nullopt;
  const auto bad = xml_first_invalid_utf8(piece);
  if (!bad) return std::nullopt;
  if (options_.strict) return XmlError{XmlErrorKind::InvalidUtf8, offset(piece) + *bad, {}};
  repaired_.clear();
  xml_append_repaired(repaired_, piece);
  was_repaired = true;
  return std::nullopt;
}

std::string_view Reader::checked(std::string_view piece, Failure& failure) {
  bool was_repaired = false;
  failure = check_utf8(piece, was_repaired);
  return was_repaired ? std::string_view(repaired_) : piece;
}

Failure Reader::outside_root(const XmlToken& token) const {
  if (options_.strict && builder_.depth() == 0) {
    return syntax(token.pos, "text outside the root element");
  }
  return std::nullopt;
}

Failure Reader::start_tag(const XmlToken& token) {
  if (options_.strict && builder_.depth() == 0 && root_seen_) {
    return syntax(token.pos, "more than one root element");
  }
  if (builder_.depth() == 0) root_seen_ = true;
  if (builder_.depth() >= options_.max_depth) {
    return XmlError{XmlErrorKind::TooDeep, options_.max_depth, {}};
  }
  Failure failure;
  const std::string_view checked_name = checked(token.name, failure);
  if (failure) return failure;
  const std::string_view name = builder_.keep(checked_name);
  if ((failure = read_attributes(token))) return failure;
  if ((failure = builder_.open_element(token.pos, token.name, name, drafts_))) return failure;
  if (options_.strict) {
    scopes_.push_back(bindings_.size());
    if ((failure = check_unique(token.pos))) return failure;
  }
  if (tokenizer_.empty_element()) return end_of_element();
  return std::nullopt;
}

Failure Reader::read_attributes(const XmlToken& token) {
  raw_.clear();
  drafts_.clear();
  std::uint64_t count = 0;
  XmlRawAttribute attribute;
  for (;;) {
    const XmlAttributeStep step = tokenizer_.next_attribute(attribute);
    if (step == XmlAttributeStep::End) break;
    if (step == XmlAttributeStep::Error)
      return syntax(attribute.pos, std::string(attribute.message));
    // Every attribute counts, a skipped malformed one and a dropped
    // namespace declaration included.
    if (++count > options_.max_attributes_per_element) {
      return XmlError{
          XmlErrorKind::TooManyAttributesOnElement, options_.max_attributes_per_element, {}};
    }
    if (step == XmlAttributeStep::Malformed) {
      if (options_.strict) return syntax(token.pos, std::string(attribute.message));
      continue;
    }
    raw_.push_back({attribute.name, attribute.value, is_namespace_declaration(attribute.name)});
  }
  for (RawAttribute& raw : raw_) {
    Failure failure;
    raw.name = builder_.keep(checked(raw.name, failure));
    if (failure) return failure;
    const std::string_view value = checked(raw.value, failure);
    if (failure) return failure;
    std::string_view unknown;
    const auto normalized = builder_.keep_normalized_value(value, options_.unknown_entity, unknown);
    if (!normalized) return XmlError{XmlErrorKind::UnknownEntity, token.pos, std::string(unknown)};
    raw.value = *normalized;
    if (raw.declaration && !options_.keep_namespace_declarations) continue;
    drafts_.push_back({raw.name, raw.value});
  }
  return std::nullopt;
}

std::optional<std::string_view> Reader::resolve_prefix(std::string_view prefix) const {
  if (prefix == "xml") return kXmlNamespace;
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (it->prefix == prefix) return it->uri == kXmlNamespace ? kXmlNamespace : it->uri;
  }
  return std::nullopt;
}

// Strict mode refuses an attribute name written twice in one tag, and two
// prefixed names that expand to the same namespace and local part.
Failure Reader::check_unique(std::size_t pos) {
  for (const RawAttribute& raw : raw_) {
    if (!raw.declaration) continue;
    bindings_.push_back({raw.name == "xmlns" ? std::string_view() : raw.name.substr(6), raw.value});
  }
  expanded_.assign(raw_.size(), {});
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    const std::string_view name = raw_[i].name;
    for (std::size_t j = 0; j < i; ++j) {
      if (raw_[j].name == name)
        return syntax(pos, "duplicate attribute `" + std::string(name) + "`");
    }
    const std::size_t colon = name.find(':');
    if (raw_[i].declaration || colon == std::string_view::npos || colon == 0) continue;
    const auto uri = resolve_prefix(name.substr(0, colon));
    if (!uri) continue;
    expanded_[i] = Expanded{*uri, name.substr(colon + 1), true};
    for (std::size_t j = 0; j < i; ++j) {
      if (expanded_[j].bound && expanded_[j].uri == *uri &&
          expanded_[j].local == expanded_[i].local) {
        return syntax(pos, "duplicate expanded attribute `" + std::string(name) + "`");
      }
    }
  }
  return std::nullopt;
}

Failure Reader::end_of_element() {
  if (options_.strict) {
    bindings_.resize(scopes_.back());
    scopes_.pop_back();
  }
  return builder_.close_element();
}

Failure Reader::end_tag(const XmlToken& token) {
  if (builder_.depth() == 0) {
    if (checks_end_tags_) return syntax(token.pos, "an end tag has no start tag");
    return std::nullopt;
  }
  if (checks_end_tags_ && token.name != builder_.innermost_name()) {
    std::string name;
    xml_append_repaired(name, token.name);
    return syntax(token.pos, "the end tag `" + name + "` does not match its start tag");
  }
  return end_of_element();
}

Failure Reader::text(const XmlToken& token) {
  if (token.text.empty()) return std::nullopt;
  if (builder_.depth() == 0) {
    // Nothing outside the root reaches the tree; strict mode allows only
    // XML white space there.
    if (options_.strict && !is_xml_blank(token.text)) {
      return syntax(token.pos, "text outside the root element");
    }
    return std::nullopt;
  }
  return add_text_piece(token.text);
}

Failure Reader::add_text_piece(std::string_view piece) {
  Failure failure;
  const std::string_view text = checked(piece, failure);
  if (failure) return failure;
  return builder_.add_text(text);
}

Failure Reader::cdata(const XmlToken& token) {
  if (Failure failure = outside_root(token)) return failure;
  if (!options_.keep_cdata) return add_text_piece(token.text);
  Failure failure;
  const std::string_view content = checked(token.text, failure);
  if (failure) return failure;
  return builder_.add_cdata(content);
}

Failure Reader::reference(const XmlToken& token) {
  if (Failure failure = outside_root(token)) return failure;
  bool was_repaired = false;
  if (Failure failure = check_utf8(token.name, was_repaired)) return failure;
  const std::string_view source = input_.view().substr(token.pos, token.name.size() + 2);
  if (const auto c = was_repaired ? std::nullopt : xml_resolve_reference(token.name)) {
    char bytes[4];
    return builder_.add_text_bytes({bytes, xml_encode_utf8(*c, bytes)});
  }
  switch (options_.unknown_entity) {
    case XmlUnknownEntity::Drop:
      return std::nullopt;
    case XmlUnknownEntity::Fail:
      return XmlError{XmlErrorKind::UnknownEntity, token.pos, std::string(token.name)};
    case XmlUnknownEntity::KeepLiterally:
      break;
  }
  if (!was_repaired) return builder_.add_text_bytes(source);
  return builder_.add_text_bytes("&" + repaired_ + ";");
}

Failure Reader::comment(const XmlToken& token) {
  Failure failure;
  const std::string_view content = checked(token.text, failure);
  if (failure) return failure;
  if (!options_.keep_comments || builder_.depth() == 0) return std::nullopt;
  return builder_.add_comment(content);
}

Failure Reader::processing_instruction(const XmlToken& token) {
  Failure failure;
  const std::string target(checked(token.name, failure));
  if (failure) return failure;
  const std::string_view data = trim_leading_space(checked(token.text, failure));
  if (failure) return failure;
  if (!options_.keep_processing_instructions || builder_.depth() == 0) return std::nullopt;
  return builder_.add_processing_instruction(target, data);
}

Failure Reader::doctype(const XmlToken& token) {
  switch (options_.doctype) {
    case XmlDoctype::Ignore:
      return std::nullopt;
    case XmlDoctype::FailOnInternalSubset:
      if (!opens_internal_subset(token.text)) return std::nullopt;
      break;
    case XmlDoctype::Fail:
      break;
  }
  return XmlError{XmlErrorKind::Doctype, 0, {}};
}

}  // namespace

std::expected<XmlDocument, XmlError> xml_parse_document(std::span<const std::uint8_t> bytes,
                                                        const XmlReadOptions& options) {
  if (bytes.size() > options.max_input_bytes) {
    return std::unexpected(XmlError{XmlErrorKind::TooLarge, options.max_input_bytes, {}});
  }
  if (xml_doctype_forbidden(bytes, options.doctype)) {
    return std::unexpected(XmlError{XmlErrorKind::Doctype, 0, {}});
  }
  XmlInputText text = xml_input_text(bytes);
  if (text.size > kMaxText) return std::unexpected(XmlError{XmlErrorKind::TooLarge, kMaxText, {}});
  Reader reader(options, std::move(text));
  return reader.run();
}

std::expected<XmlDocument, XmlError> xml_parse_document(std::string_view bytes,
                                                        const XmlReadOptions& options) {
  return xml_parse_document(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options);
}

}  // namespace kestrova
