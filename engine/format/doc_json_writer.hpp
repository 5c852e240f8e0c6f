#pragma once
// The one writer under every document and side-file writer: JSON text built
// straight into a string, in one of two layouts.
//
//  - compact: no white space at all.
//  - pretty: two spaces per level; each member of a non-empty object or
//    array on its own line, "key": value with one space after the colon,
//    the closing bracket on its own line at the parent's indentation. The
//    line break after an opening bracket waits for the first member, so an
//    empty container comes out as {} or [] on one line.
//
// A record is written by ONE function that takes the writer, whatever the
// layout: the layout only decides the white space, so the two forms always
// carry the same keys in the same order. Pretty text with its layout white
// space taken out equals the compact text.
//
// Usage: begin_object(); key("id"); u64(7); ...; end_object(). The field
// helpers below pair a key with its value and carry the file's omission
// rules (a key whose value equals what the reader fills in is left out).
//
// Numbers: integers in decimal; f32 and f64 in their shortest round-trip
// forms (base/number_text.hpp); a non-finite float is written as 0.0.
// Strings: `"` and `\` escaped, \b \t \n \f \r, other bytes below 0x20 as
// \u00xx (lower-case hex); every other byte, '/' and non-ASCII included, as
// it is.
//
// Failure is sticky: a record writer that cannot go on (a path the file's
// path table does not hold) calls fail(); the first message is kept, later
// writing goes on harmlessly, and the caller checks failed() once at the
// end. So no nested writer can drop an error on the way up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {

class Path;
struct Rgba;
struct Vec2;
struct Affine;

enum class JsonLayout : std::uint8_t { compact, pretty };

class DocJsonWriter {
 public:
  explicit DocJsonWriter(JsonLayout layout) : layout_(layout) {}

  JsonLayout layout() const { return layout_; }
  bool pretty() const { return layout_ == JsonLayout::pretty; }

  // ---- The text
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  // ---- Failure
  void fail(std::string message) {
    if (!error_) error_ = std::move(message);
  }
  bool failed() const { return error_.has_value(); }
  const std::optional<std::string>& error() const { return error_; }

  // ---- Containers
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // The key of the next member of the current object; its value follows.
  void key(std::string_view name);

  // ---- Values (a member of an array, or the value after key())
  void null_value();
  void bool_value(bool v);
  void u64(std::uint64_t v);
  void i64(std::int64_t v);
  void f32(float v);
  void f64(double v);
  void string(std::string_view v);
  // A string holding `bytes` in Base64 (standard alphabet, `=` padding).
  void base64(std::span<const std::uint8_t> bytes);
  // A string holding the path's text form ("M0 0L10 0Z"); the empty path
  // and a null handle give "".
  void path_text(const Path& path);
  // A path reference: the path's index while this thread's path table is
  // writing, else its path text. A path that a sealed table does not hold
  // fails the writer (doc/path_table.hpp).
  void path_ref(const Shared<Path>& path);
  // A JSON value that is already text in this writer's layout (a nested
  // writer's output); written as it is.
  void raw(std::string_view json);

  // ---- Fields: key + value, always written
  void field_bool(std::string_view name, bool v) {
    key(name);
    bool_value(v);
  }
  void field_u64(std::string_view name, std::uint64_t v) {
    key(name);
    u64(v);
  }
  void field_i64(std::string_view name, std::int64_t v) {
    key(name);
    i64(v);
  }
  void field_f32(std::string_view name, float v) {
    key(name);
    f32(v);
  }
  void field_f64(std::string_view name, double v) {
    key(name);
    f64(v);
  }
  void field_string(std::string_view name, std::string_view v) {
    key(name);
    string(v);
  }
  void field_null(std::string_view name) {
    key(name);
    null_value();
  }

  // ---- Fields with the omission rules: written only when the value is not
  // what a reader fills in for a missing key. Floats compare as numbers:
  // -0 equals 0 and is left out, NaN equals nothing and is written (as 0.0).
  void field_bool_unless(std::string_view name, bool v, bool dflt) {
    if (v != dflt) field_bool(name, v);
  }
  void field_u64_unless(std::string_view name, std::uint64_t v, std::uint64_t dflt) {
    if (v != dflt) field_u64(name, v);
  }
  void field_f32_unless(std::string_view name, float v, float dflt) {
    if (!(v == dflt)) field_f32(name, v);
  }
  void field_f64_unless(std::string_view name, double v, double dflt) {
    if (!(v == dflt)) field_f64(name, v);
  }
  void field_string_unless_empty(std::string_view name, std::string_view v) {
    if (!v.empty()) field_string(name, v);
  }
  void field_opt_u64(std::string_view name, const std::optional<std::uint64_t>& v) {
    if (v) field_u64(name, *v);
  }
  void field_opt_f64(std::string_view name, const std::optional<double>& v) {
    if (v) field_f64(name, *v);
  }
  void field_opt_string(std::string_view name, const std::optional<std::string>& v) {
    if (v) field_string(name, *v);
  }
  // An enumeration value without data: its name as a bare string.
  template <class Names, class Enum>
  void field_name(std::string_view name, const Names& names, Enum v) {
    field_string(name, names[static_cast<std::size_t>(v)]);
  }

 private:
  // Puts out what stands between the previous member (or the opening
  // bracket) and the next value: a comma and, when pretty, the line break
  // and indentation. Nothing after a key.
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void newline_indent(std::size_t depth);

  JsonLayout layout_;
  bool after_key_ = false;
  // One entry per open container: whether it has a member yet.
  std::vector<bool> has_member_;
  std::string out_;
  std::optional<std::string> error_;
};

// Appends `v` as a JSON string, quotes included, escaped as above.
void append_json_string(std::string& out, std::string_view v);

// ---- The small value records every record uses, in their file forms.
// {"r":..,"g":..,"b":..,"a":..}
void write_rgba(DocJsonWriter& w, const Rgba& c);
// {"x":..,"y":..}
void write_vec2(DocJsonWriter& w, const Vec2& v);
// {"m":[a,b,c,d,tx,ty]}
void write_affine(DocJsonWriter& w, const Affine& m);

}  // namespace kestrova
