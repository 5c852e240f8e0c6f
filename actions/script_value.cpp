#include "actions/script_value.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "actions/compiled.hpp"
#include "actions/utf16_text.hpp"
#include "base/number_text.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTwo32 = 4294967296.0;

// White space as ECMAScript trims it from numeric text: U+0085 isn't, U+FEFF is.
bool is_number_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_number_space(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (!is_number_space(utf8_decode(text, pos))) {
      begin = std::min(begin, start);
      end = pos;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits of `radix` after a 0x, 0o or 0b prefix, built up in double arithmetic.
double radix_number(std::string_view digits, int radix) {
  if (digits.empty()) return kNaN;
  double value = 0;
  for (char c : digits) {
    const int d = digit_value(c);
    if (d >= radix) return kNaN;
    value = value * radix + d;
  }
  return value;
}

int prefix_radix(std::string_view text) {
  if (text.size() < 2 || text[0] != '0') return 0;
  switch (text[1]) {
    case 'x':
    case 'X':
      return 16;
    case 'o':
    case 'O':
      return 8;
    case 'b':
    case 'B':
      return 2;
    default:
      return 0;
  }
}

// ToInt32 / ToUint32: truncate, then reduce modulo 2^32.
std::uint32_t wrap_uint32(double n) {
  // Most values already fit: a plain conversion truncates them exactly.
  if (n > -2147483649.0 && n < 4294967296.0)
    return n < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(n))
                 : static_cast<std::uint32_t>(n);
  if (!std::isfinite(n)) return 0;
  double m = std::fmod(std::trunc(n), kTwo32);
  if (m < 0) m += kTwo32;
  return static_cast<std::uint32_t>(m);
}

std::string shortest_scientific(double x, int& exponent) {
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific).ptr;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = text.find('e');
  std::string digits(1, text[0]);
  if (text.size() > 1 && text[1] == '.') digits.append(text.substr(2, e - 2));
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  return digits;
}

}  // namespace

ScriptValue make_string_value(std::string text) {
  return ScriptValue::string(SharedText::make(std::move(text)));
}

std::string value_to_text(const ScriptValue& v) {
  switch (v.kind()) {
    case ValueKind::Undefined:
      return "undefined";
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      return v.boolean_value() ? "true" : "false";
    case ValueKind::Number:
      return number_to_text(v.number_value());
    case ValueKind::String:
      break;
  }
  return std::string(v.text());
}

std::string number_to_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (x == 0) return "0";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  int exponent = 0;
  const std::string digits = shortest_scientific(std::fabs(x), exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // the decimal point sits after n digits
  std::string out = x < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) out += "." + digits.substr(1);
    out += n - 1 >= 0 ? "e+" : "e-";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

double value_to_number(const ScriptValue& v) {
  switch (v.kind()) {
    case ValueKind::Undefined:
      return kNaN;
    case ValueKind::Null:
      return 0;
    case ValueKind::Boolean:
    case ValueKind::Number:
      return v.number_value();
    case ValueKind::String:
      break;
  }
  return text_to_number(v.text());
}

double text_to_number(std::string_view text) {
  const std::string_view t = trim_number_space(text);
  if (t.empty()) return 0;
  if (const int radix = prefix_radix(t)) return radix_number(t.substr(2), radix);
  const bool negative = t[0] == '-';
  const std::string_view unsigned_part = (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
  if (unsigned_part == "Infinity") return negative ? -kInfinity : kInfinity;
  double value = 0;
  switch (parse_f64(t, value)) {
    case NumberParse::ok:
      return value;
    case NumberParse::overflow:
      return negative ? -kInfinity : kInfinity;
    case NumberParse::bad:
      break;
  }
  return kNaN;
}

bool is_truthy(const ScriptValue& v) {
  switch (v.kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null:
      return false;
    case ValueKind::Boolean:
      return v.boolean_value();
    case ValueKind::Number:
      return v.number_value() != 0 && !std::isnan(v.number_value());
    case ValueKind::String:
      break;
  }
  return !v.text().empty();
}

ScriptValue coerce_value(const ScriptValue& v, ValueType type) {
  switch (type) {
    case ValueType::Number:
      return ScriptValue::number(value_to_number(v));
    case ValueType::Int:
      return ScriptValue::number(
          static_cast<double>(static_cast<std::int32_t>(wrap_uint32(value_to_number(v)))));
    case ValueType::Uint:
      return ScriptValue::number(static_cast<double>(wrap_uint32(value_to_number(v))));
    case ValueType::Boolean:
      return ScriptValue::boolean(is_truthy(v));
    case ValueType::String:
      if (v.is_undefined_or_null()) return ScriptValue::null();
      if (v.kind() == ValueKind::String) return v;
      return make_string_value(value_to_text(v));
    default:
      return v;
  }
}

bool loose_equals(const ScriptValue& a, const ScriptValue& b) {
  if (a.is_undefined_or_null()) return b.is_undefined_or_null();
  if (b.is_undefined_or_null()) return false;
  // A Boolean on either side compares as the number 0 or 1.
  const bool a_text = a.kind() == ValueKind::String;
  const bool b_text = b.kind() == ValueKind::String;
  if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean)
    return a.boolean_value() == b.boolean_value();
  if (a_text && b_text) return a.text() == b.text();
  const double x = a_text ? text_to_number(a.text()) : a.number_value();
  const double y = b_text ? text_to_number(b.text()) : b.number_value();
  return x == y;
}

bool strict_equals(const ScriptValue& a, const ScriptValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null:
      return true;
    case ValueKind::Boolean:
    case ValueKind::Number:
      return a.number_value() == b.number_value();
    case ValueKind::String:
      break;
  }
  return a.text() == b.text();
}

Ordering compare_values(const ScriptValue& a, const ScriptValue& b) {
  if (a.kind() == ValueKind::String && b.kind() == ValueKind::String) [[unlikely]] {
    const int c = utf16_compare(a.text(), b.text());
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
  }
  const double x = value_to_number(a);
  const double y = value_to_number(b);
  if (std::isnan(x) || std::isnan(y)) return Ordering::Unordered;
  return x < y ? Ordering::Less : x > y ? Ordering::Greater : Ordering::Equal;
}

std::string value_display(const ScriptValue& v) {
  if (v.kind() != ValueKind::String) return value_to_text(v);
  return "\"" + std::string(utf8_truncate(v.text(), 40)) + "\"";
}

}  // namespace kestrova
