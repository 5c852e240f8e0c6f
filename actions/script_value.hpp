#pragma once
// The values frame scripts compute with: undefined, null, booleans, numbers
// and texts. There are no objects: instances are reached through targets,
// functions by name. Texts are shared and immutable, so copying a value,
// storing it or passing it never copies characters.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/shared.hpp"

namespace kestrova {

enum class ValueType : std::uint8_t;

enum class ValueKind : std::uint8_t { Undefined, Null, Boolean, Number, String };

using SharedText = Shared<const std::string>;

class ScriptValue {
 public:
  ScriptValue() = default;  // Undefined

  static ScriptValue null() { return ScriptValue(ValueKind::Null, 0); }
  static ScriptValue boolean(bool b) { return ScriptValue(ValueKind::Boolean, b ? 1 : 0); }
  static ScriptValue number(double n) { return ScriptValue(ValueKind::Number, n); }
  static ScriptValue string(SharedText text) {
    ScriptValue v(ValueKind::String, 0);
    v.text_ = std::move(text);
    return v;
  }

  ValueKind kind() const { return kind_; }
  bool is_undefined_or_null() const {
    return kind_ == ValueKind::Undefined || kind_ == ValueKind::Null;
  }
  bool boolean_value() const { return number_ != 0; }  // Boolean only
  double number_value() const { return number_; }      // Number only
  std::string_view text() const { return *text_; }     // String only
  const SharedText& shared_text() const { return text_; }

 private:
  ScriptValue(ValueKind kind, double number) : kind_(kind), number_(number) {}

  ValueKind kind_ = ValueKind::Undefined;
  double number_ = 0;  // a Number, or a Boolean as 0 or 1
  SharedText text_;    // a String's text; null otherwise
};

// A String holding a new shared copy of `text`.
ScriptValue make_string_value(std::string text);

std::string value_to_text(const ScriptValue& v);
// The ECMAScript form: shortest digits, plain from 1e-6 up to 1e21,
// exponent form ("1e+21", "1.5e-7") outside.
std::string number_to_text(double x);
double value_to_number(const ScriptValue& v);
// ECMAScript StringToNumber: trimmed, decimal, "Infinity", or 0x/0o/0b.
double text_to_number(std::string_view text);
bool is_truthy(const ScriptValue& v);
// The value a slot, parameter, return value or cast of `type` holds.
ScriptValue coerce_value(const ScriptValue& v, ValueType type);
bool loose_equals(const ScriptValue& a, const ScriptValue& b);
bool strict_equals(const ScriptValue& a, const ScriptValue& b);

enum class Ordering : std::uint8_t { Less, Equal, Greater, Unordered };
// Texts in UTF-16 code-unit order; anything else as numbers.
Ordering compare_values(const ScriptValue& a, const ScriptValue& b);

// How a value appears in a run failure: a text's first 40 characters in
// double quotes, anything else as its text.
std::string value_display(const ScriptValue& v);

}  // namespace kestrova
