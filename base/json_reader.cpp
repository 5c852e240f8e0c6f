#include "base/json_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <utility>

#include "base/number_text.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool in_range(unsigned char c, unsigned char lo, unsigned char hi) {
  return c >= lo && c <= hi;
}

}  // namespace

TextPosition text_position(std::string_view text, std::size_t mark) {
  mark = std::min(mark, text.size());
  TextPosition p;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < mark; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      line_start = i + 1;
    }
  }
  p.column = mark - line_start;
  return p;
}

void JsonReader::fail(std::string message) const {
  throw FormatError{std::move(message), pos_};
}

void JsonReader::fail_at(std::size_t mark, std::string message) const {
  throw FormatError{std::move(message), mark};
}

void JsonReader::fail_peek(std::string message) const {
  throw FormatError{std::move(message), std::min(pos_ + 1, text_.size())};
}

void JsonReader::fail_no_value() const {
  if (pos_ >= text_.size()) fail_peek("EOF while parsing a value");
  fail_peek("expected value");
}

void JsonReader::budget_fault() const {
  fail_peek("recursion limit exceeded");
}

void JsonReader::object_fault(int c, bool first) {
  if (!first && c == '}') fail_peek("trailing comma");
  if (c < 0) fail_peek(first ? "EOF while parsing an object" : "EOF while parsing a value");
  fail_peek("key must be a string");
}

void JsonReader::object_separator_fault(int c) {
  if (c < 0) fail_peek("EOF while parsing an object");
  fail_peek("expected `,` or `}`");
}

void JsonReader::colon_fault() {
  if (peek() < 0) fail_peek("EOF while parsing an object");
  fail_peek("expected `:`");
}

void JsonReader::array_fault(int c, bool first) {
  if (first) fail_peek("EOF while parsing a list");
  if (c == ']') fail_peek("trailing comma");
  fail_peek("EOF while parsing a value");
}

void JsonReader::array_separator_fault(int c) {
  if (c < 0) fail_peek("EOF while parsing a list");
  fail_peek("expected `,` or `]`");
}

void JsonReader::close_single_key_object() {
  const int c = peek();
  if (c == '}') {
    ++pos_;
    leave();
    return;
  }
  if (c < 0) fail_peek("EOF while parsing an object");
  fail_peek("expected value");
}

void JsonReader::record_array_close() {
  int c = peek();
  if (c == ']') {
    ++pos_;
    return;
  }
  if (c == ',') {
    ++pos_;
    if (peek() == ']') fail_peek("trailing comma");
    fail_peek("trailing characters");
  }
  if (c < 0) fail_peek("EOF while parsing a list");
  fail_peek("trailing characters");
}

void JsonReader::number_fault(std::size_t i) {
  pos_ = i;
  if (i >= text_.size()) fail_peek("EOF while parsing a value");
  fail_peek("invalid number");
}

// The string from `i` on, once the plain run before it has ended somewhere
// other than its closing quote.
std::string_view JsonReader::scan_string_rest(std::string& scratch, std::size_t i) {
  const std::size_t n = text_.size();
  std::size_t start = pos_ + 1;
  bool copied = false;
  for (;;) {
    i = json_detail::plain_run_end(text_.data(), i, n);
    if (i >= n) {
      pos_ = n;
      fail_peek("EOF while parsing a string");
    }
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c == '"') {
      pos_ = i + 1;
      if (!copied) return text_.substr(start, i - start);
      scratch.append(text_.data() + start, i - start);
      return scratch;
    }
    if (c == '\\') {
      if (!copied) {
        scratch.clear();
        copied = true;
      }
      scratch.append(text_.data() + start, i - start);
      pos_ = i + 1;
      escape(scratch);
      i = start = pos_;
      continue;
    }
    if (c < 0x20) {
      pos_ = i;
      fail_peek("control character (\\u0000-\\u001F) found while parsing a string");
    }
    const std::size_t len = utf8_sequence(i);
    if (len == 0) {
      pos_ = i;
      fail_peek("invalid UTF-8 in string");
    }
    i += len;
  }
}

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above
// U+10FFFF. Returns the sequence's length, 0 when it is malformed.
std::size_t JsonReader::utf8_sequence(std::size_t i) const {
  const std::size_t n = text_.size();
  const auto at = [&](std::size_t k) -> unsigned char {
    return i + k < n ? static_cast<unsigned char>(text_[i + k]) : 0;
  };
  const unsigned char b0 = at(0);
  const auto cont = [&](std::size_t k) { return in_range(at(k), 0x80, 0xBF); };
  if (in_range(b0, 0xC2, 0xDF)) return cont(1) ? 2 : 0;
  if (b0 == 0xE0) return in_range(at(1), 0xA0, 0xBF) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return in_range(at(1), 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (in_range(b0, 0xE1, 0xEF)) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return in_range(at(1), 0x90, 0xBF) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return in_range(at(1), 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  if (in_range(b0, 0xF1, 0xF3)) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

std::uint32_t JsonReader::hex4() {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    if (pos_ >= text_.size()) fail_peek("EOF while parsing a string");
    const int h = hex_value(text_[pos_]);
    if (h < 0) fail_peek("invalid escape");
    v = v * 16 + static_cast<std::uint32_t>(h);
    ++pos_;
  }
  return v;
}

void JsonReader::escape(std::string& out) {
  if (pos_ >= text_.size()) fail_peek("EOF while parsing a string");
  const char c = text_[pos_];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out += c;
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'u': {
      ++pos_;
      std::uint32_t cp = hex4();
      if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone trailing surrogate in hex escape");
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        // A leading surrogate stands only in a pair.
        for (const char want : {'\\', 'u'}) {
          if (pos_ >= text_.size()) fail_peek("EOF while parsing a string");
          if (text_[pos_] != want) fail_peek("lone leading surrogate in hex escape");
          ++pos_;
        }
        const std::uint32_t low = hex4();
        if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      utf8_append(out, static_cast<char32_t>(cp));
      return;
    }
    default:
      fail_peek("invalid escape");
  }
  ++pos_;
}

void JsonReader::skip_string() {
  scan_string(scratch_);
}

bool JsonReader::boolean() {
  if (text_[pos_] == 't') {
    literal("true");
    return true;
  }
  literal("false");
  return false;
}

void JsonReader::null() {
  literal("null");
}

void JsonReader::literal(std::string_view word) {
  for (const char expected : word) {
    if (pos_ >= text_.size()) fail_peek("EOF while parsing a value");
    if (text_[pos_] != expected) fail_peek("expected ident");
    ++pos_;
  }
}

void JsonReader::skip_value(bool spend_budget) {
  // One byte per open container ('{' or '['): a million nested arrays cost a
  // megabyte of heap here and nothing on the stack.
  std::string& open = skip_stack_;
  open.clear();
  bool first = false;
  for (;;) {
    const int c = peek();
    switch (c) {
      case '{':
      case '[':
        if (spend_budget && static_cast<int>(open.size()) + 1 >= budget_) {
          fail_peek("recursion limit exceeded");
        }
        ++pos_;
        open.push_back(static_cast<char>(c));
        first = true;
        break;
      case '"':
        skip_string();
        break;
      case 't':
        literal("true");
        break;
      case 'f':
        literal("false");
        break;
      case 'n':
        literal("null");
        break;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        number();
        break;
      default:
        fail_no_value();
    }
    // Climb to the next value, or out of the outermost container.
    for (;;) {
      if (open.empty()) return;
      if (open.back() == '[') {
        if (array_next(first)) break;
        ++pos_;
      } else {
        if (object_next(first)) {
          skip_string();
          object_colon();
          break;
        }
      }
      open.pop_back();
      first = false;
    }
  }
}

void JsonReader::finish() {
  if (peek() >= 0) fail_peek("trailing characters");
}

std::string JsonReader::describe_next() {
  const int c = peek();
  switch (c) {
    case 'n':
      literal("null");
      return "null";
    case 't':
    case 'f':
      return boolean() ? "boolean `true`" : "boolean `false`";
    case '"':
      return describe_string(string());
    case '[':
      return "sequence";
    case '{':
      return "map";
    default:
      break;
  }
  if (c != '-' && !(c >= '0' && c <= '9')) fail_no_value();
  const JsonNumber num = number();
  if (num.kind != JsonNumber::Kind::floating) return describe_integer(num.lexeme);
  double v = 0;
  if (parse_f64(num.lexeme, v) != NumberParse::ok) fail("number out of range");
  return describe_float(v);
}

// ---- Messages

std::string describe_string(std::string_view s) {
  std::string out = "string \"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string describe_float(double v) {
  std::string out = "floating point `";
  append_f64(out, v);
  out += '`';
  return out;
}

std::string describe_integer(std::string_view digits) {
  std::string out = "integer `";
  out += digits;
  out += '`';
  return out;
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  std::string out = "invalid type: ";
  out += found;
  out += ", expected ";
  out += expected;
  return out;
}

std::string invalid_value_integer(std::string_view digits, std::string_view expected) {
  std::string out = "invalid value: integer `";
  out += digits;
  out += "`, expected ";
  out += expected;
  return out;
}

std::string invalid_length(std::size_t n, std::string_view expected) {
  return "invalid length " + std::to_string(n) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view key) {
  return "missing field `" + std::string(key) + "`";
}

std::string duplicate_field(std::string_view key) {
  return "duplicate field `" + std::string(key) + "`";
}

std::string variant_list(std::span<const std::string_view> names) {
  const auto quoted = [](std::string_view name) { return "`" + std::string(name) + "`"; };
  if (names.empty()) return "there are no variants";
  if (names.size() == 1) return quoted(names[0]);
  if (names.size() == 2) return quoted(names[0]) + " or " + quoted(names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(names[i]);
  }
  return out;
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  return "unknown variant `" + utf8_repaired(name) + "`, expected " + variant_list(names);
}

std::string with_elements(std::string_view expecting, std::size_t count) {
  return std::string(expecting) + " with " + std::to_string(count) +
         (count == 1 ? " element" : " elements");
}

}  // namespace kestrova
