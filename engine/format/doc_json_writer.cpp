#include "engine/format/doc_json_writer.hpp"

#include <array>
#include <charconv>

#include "base/base64.hpp"
#include "base/number_text.hpp"
#include "doc/color.hpp"
#include "engine/format/path_table.hpp"
#include "geom/affine.hpp"
#include "geom/path.hpp"
#include "geom/path_text.hpp"
#include "geom/vec2.hpp"

namespace kestrova {
namespace {

// Bytes a string holds as they are: everything from 0x20 up but the quote
// and the backslash (non-ASCII bytes pass through unchanged).
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x100; ++c)
    t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return t;
}();

constexpr char kHexDigits[] = "0123456789abcdef";

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      const char u[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
      out.append(u, 6);
    }
  }
}

template <class Int>
void append_int(std::string& out, Int v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

}  // namespace

void append_json_string(std::string& out, std::string_view v) {
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  const auto* end = p + v.size();
  while (p < end) {
    const auto* run = p;
    while (p < end && kPlainBytes[*p])
      ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p < end) append_escape(out, *p++);
  }
  out += '"';
}

void DocJsonWriter::newline_indent(std::size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void DocJsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_member_.empty()) return;  // the top-level value
  if (has_member_.back()) out_ += ',';
  has_member_.back() = true;
  if (pretty()) newline_indent(has_member_.size());
}

void DocJsonWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  has_member_.push_back(false);
}

void DocJsonWriter::close(char bracket) {
  const bool had_members = !has_member_.empty() && has_member_.back();
  if (!has_member_.empty()) has_member_.pop_back();
  if (had_members && pretty()) newline_indent(has_member_.size());
  out_ += bracket;
}

void DocJsonWriter::key(std::string_view name) {
  before_value();
  append_json_string(out_, name);
  out_ += pretty() ? ": " : ":";
  after_key_ = true;
}

void DocJsonWriter::null_value() {
  before_value();
  out_ += "null";
}

void DocJsonWriter::bool_value(bool v) {
  before_value();
  out_ += v ? "true" : "false";
}

void DocJsonWriter::u64(std::uint64_t v) {
  before_value();
  append_int(out_, v);
}

void DocJsonWriter::i64(std::int64_t v) {
  before_value();
  append_int(out_, v);
}

void DocJsonWriter::f32(float v) {
  before_value();
  char buf[kNumberTextMax];
  out_.append(buf, format_f32(buf, v));
}

void DocJsonWriter::f64(double v) {
  before_value();
  char buf[kNumberTextMax];
  out_.append(buf, format_f64(buf, v));
}

void DocJsonWriter::string(std::string_view v) {
  before_value();
  append_json_string(out_, v);
}

void DocJsonWriter::base64(std::span<const std::uint8_t> bytes) {
  before_value();
  out_ += '"';
  append_base64(out_, bytes);
  out_ += '"';
}

void DocJsonWriter::path_text(const Path& path) {
  before_value();
  // Path text holds letters, digits, '.', '-' and spaces only: nothing to escape.
  out_ += '"';
  path_append_svg_data(out_, path);
  out_ += '"';
}

void DocJsonWriter::path_ref(const Shared<Path>& path) {
  auto ref = path_table_write_ref(path);
  if (!ref) {
    fail(std::move(ref.error()));
    null_value();
    return;
  }
  if (*ref) {
    u64(**ref);
  } else if (path) {
    path_text(*path);
  } else {
    string("");
  }
}

void DocJsonWriter::raw(std::string_view json) {
  before_value();
  out_ += json;
}

void write_rgba(DocJsonWriter& w, const Rgba& c) {
  w.begin_object();
  w.field_f32("r", c.r);
  w.field_f32("g", c.g);
  w.field_f32("b", c.b);
  w.field_f32("a", c.a);
  w.end_object();
}

void write_vec2(DocJsonWriter& w, const Vec2& v) {
  w.begin_object();
  w.field_f32("x", v.x);
  w.field_f32("y", v.y);
  w.end_object();
}

void write_affine(DocJsonWriter& w, const Affine& m) {
  w.begin_object();
  w.key("m");
  w.begin_array();
  for (float v : m.m)
    w.f32(v);
  w.end_array();
  w.end_object();
}

}  // namespace kestrova
