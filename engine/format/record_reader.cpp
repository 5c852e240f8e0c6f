#include "engine/format/record_reader.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "base/number_text.hpp"

namespace kestrova {
namespace {

bool starts_number(int c) {
  return c == '-' || (c >= '0' && c <= '9');
}

// The nearest 32-bit float, without the undefined behaviour of a plain cast
// beyond the float range: half an ulp past FLT_MAX or more is an infinity.
float narrow_to_f32(double d) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kOverflow = 0x1.ffffffp127;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (d != d) return std::numeric_limits<float>::quiet_NaN();
  if (d >= kOverflow) return kInf;
  if (d <= -kOverflow) return -kInf;
  if (d > kMax) return static_cast<float>(kMax);
  if (d < -kMax) return -static_cast<float>(kMax);
  return static_cast<float>(d);
}

std::string integer_digits(const JsonNumber& n) {
  if (!n.lexeme.empty()) return std::string(n.lexeme);
  return n.kind == JsonNumber::Kind::negative_int ? std::to_string(n.i) : std::to_string(n.u);
}

// Powers of ten that a double holds exactly (floats: json_detail::kPow10f).
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double number_to_f64(const Cursor& c, const JsonNumber& n) {
  if (n.exact && n.digits <= (std::uint64_t{1} << 53) && n.exp10 >= -22 && n.exp10 <= 22) {
    const auto m = static_cast<double>(n.digits);
    const double v = n.exp10 < 0 ? m / kPow10[-n.exp10] : m * kPow10[n.exp10];
    return n.negative ? -v : v;
  }
  if (!n.lexeme.empty()) {
    double v = 0;
    if (parse_f64(n.lexeme, v) != NumberParse::ok) c.fail("number out of range");
    return v;
  }
  switch (n.kind) {
    case JsonNumber::Kind::unsigned_int:
      return static_cast<double>(n.u);
    case JsonNumber::Kind::negative_int:
      return static_cast<double>(n.i);
    default:
      return n.f;
  }
}

float number_to_f32(const Cursor& c, const JsonNumber& n) {
  if (n.exact && n.digits <= (std::uint64_t{1} << 24) && n.exp10 >= -10 && n.exp10 <= 10) {
    const auto m = static_cast<float>(n.digits);
    const float v =
        n.exp10 < 0 ? m / json_detail::kPow10f[-n.exp10] : m * json_detail::kPow10f[n.exp10];
    return n.negative ? -v : v;
  }
  if (!n.lexeme.empty()) {
    float v = 0;
    if (parse_f32(n.lexeme, v) == NumberParse::ok) return v;
    // Past the float range: an infinity, unless not even a double holds it.
    double d = 0;
    if (parse_f64(n.lexeme, d) != NumberParse::ok) c.fail("number out of range");
    return narrow_to_f32(d);
  }
  switch (n.kind) {
    case JsonNumber::Kind::unsigned_int:
      return static_cast<float>(n.u);
    case JsonNumber::Kind::negative_int:
      return static_cast<float>(n.i);
    default:
      return narrow_to_f32(n.f);
  }
}

Content content_from_text(JsonReader& r) {
  Content v;
  const int c = r.peek();
  switch (c) {
    case '{': {
      r.enter();
      v.kind = Content::Kind::map;
      bool first = true;
      while (r.object_next(first)) {
        ContentEntry entry;
        entry.key = std::string(r.object_key());
        r.object_colon();
        entry.value = content_from_text(r);
        v.map.push_back(std::move(entry));
      }
      r.leave();
      return v;
    }
    case '[': {
      r.enter();
      v.kind = Content::Kind::seq;
      bool first = true;
      while (r.array_next(first))
        v.seq.push_back(content_from_text(r));
      r.array_close();
      r.leave();
      return v;
    }
    case '"':
      return Content::from_string(std::string(r.string()));
    case 't':
    case 'f':
      return Content::from_bool(r.boolean());
    case 'n':
      r.null();
      return v;
    default:
      break;
  }
  if (!starts_number(c)) r.fail_no_value();
  const JsonNumber n = r.number();
  switch (n.kind) {
    case JsonNumber::Kind::unsigned_int:
      return Content::from_unsigned(n.u);
    case JsonNumber::Kind::negative_int:
      return Content::from_signed(n.i);
    case JsonNumber::Kind::big_int:
      v.kind = Content::Kind::big_int;
      v.text = std::string(n.lexeme);
      return v;
    case JsonNumber::Kind::floating:
      v.kind = Content::Kind::floating;
      if (parse_f64(n.lexeme, v.f) != NumberParse::ok) r.fail("number out of range");
      v.text = std::string(n.lexeme);
      return v;
  }
  return v;
}

// Command values were parsed before they reach us, so their depth is not a
// document's; it is still capped, as the conversion recurses.
Content content_from_json(const Json& j, int depth) {
  if (depth >= kNestingBudget) throw FormatError{"recursion limit exceeded"};
  switch (j.type()) {
    case Json::value_t::boolean:
      return Content::from_bool(j.get<bool>());
    case Json::value_t::number_integer:
      return Content::from_signed(j.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return Content::from_unsigned(j.get<std::uint64_t>());
    case Json::value_t::number_float:
      return Content::from_double(j.get<double>());
    case Json::value_t::string:
      return Content::from_string(j.get<std::string>());
    case Json::value_t::array: {
      Content v;
      v.kind = Content::Kind::seq;
      v.seq.reserve(j.size());
      for (const Json& e : j)
        v.seq.push_back(content_from_json(e, depth + 1));
      return v;
    }
    case Json::value_t::object: {
      Content v;
      v.kind = Content::Kind::map;
      v.map.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) {
        v.map.push_back({it.key(), content_from_json(it.value(), depth + 1)});
      }
      return v;
    }
    default:
      return Content::null_value();
  }
}

std::string elements_in_sequence(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace

Cursor::Cursor(const Json& value)
    : owned_(std::make_unique<Content>(content_from_json(value, 0))), command_value_(true) {
  pending_ = owned_.get();
}

Cursor::~Cursor() = default;

const Content& Cursor::take_node() {
  // Only a reader that reads a value twice gets here without one; that is
  // a fault of the reader, worded like any missing value.
  if (!pending_) fail("expected value");
  const Content* node = pending_;
  pending_ = nullptr;
  return *node;
}

void Cursor::fail(std::string message) const {
  if (text_) text_->fail(std::move(message));
  throw FormatError{std::move(message)};
}

void Cursor::fail_at_key(std::string message) const {
  if (text_) text_->fail_at(text_->key_end(), std::move(message));
  throw FormatError{std::move(message)};
}

void Cursor::fail_invalid_type(std::string_view expected) {
  if (text_) {
    const std::string found = text_->describe_next();
    text_->fail(invalid_type(found, expected));
  }
  throw FormatError{invalid_type(describe_content(take_node()), expected)};
}

ValueKind Cursor::tree_peek_kind() {
  if (!pending_) fail("expected value");
  switch (pending_->kind) {
    case Content::Kind::null:
      return ValueKind::null;
    case Content::Kind::boolean:
      return ValueKind::boolean;
    case Content::Kind::string:
      return ValueKind::string;
    case Content::Kind::seq:
      return ValueKind::array;
    case Content::Kind::map:
      return ValueKind::object;
    default:
      return ValueKind::number;
  }
}

bool Cursor::take_null() {
  if (text_) {
    if (text_->peek() != 'n') return false;
    text_->null();
    return true;
  }
  if (!pending_ || pending_->kind != Content::Kind::null) return false;
  pending_ = nullptr;
  return true;
}

bool Cursor::take_bool() {
  if (text_) return text_->boolean();
  return take_node().boolean;
}

JsonNumber Cursor::tree_take_number() {
  JsonNumber t;
  const Content& node = take_node();
  switch (node.kind) {
    case Content::Kind::unsigned_int:
      t.u = node.u;
      t.digits = node.u;
      t.exact = true;
      break;
    case Content::Kind::negative_int:
      t.kind = JsonNumber::Kind::negative_int;
      t.i = node.i;
      break;
    case Content::Kind::big_int:
      t.kind = JsonNumber::Kind::big_int;
      t.lexeme = node.text;
      break;
    default:
      t.kind = JsonNumber::Kind::floating;
      t.f = node.f;
      t.lexeme = node.text;
      break;
  }
  return t;
}

void Cursor::skip() {
  if (text_) {
    text_->skip_value();
    return;
  }
  take_node();
}

void Cursor::skip_counted() {
  if (text_) {
    text_->skip_value(true);
    return;
  }
  take_node();
}

Content Cursor::take_content() {
  if (text_) return content_from_text(*text_);
  return take_node();
}

RecordForm Cursor::tree_open_record(std::string_view expecting) {
  if (!pending_ || (pending_->kind != Content::Kind::map && pending_->kind != Content::Kind::seq)) {
    fail_invalid_type(expecting);
  }
  const Content& node = take_node();
  frames_.push_back({&node, 0});
  return node.kind == Content::Kind::map ? RecordForm::object : RecordForm::array;
}

void Cursor::tree_open_list(std::string_view expecting) {
  if (!pending_ || pending_->kind != Content::Kind::seq) fail_invalid_type(expecting);
  frames_.push_back({&take_node(), 0});
}

bool Cursor::tree_next_key(std::string_view& key) {
  Frame& f = frames_.back();
  if (f.next >= f.node->map.size()) {
    frames_.pop_back();
    return false;
  }
  const ContentEntry& entry = f.node->map[f.next++];
  key = entry.key;
  pending_ = &entry.value;
  return true;
}

bool Cursor::tree_next_element() {
  Frame& f = frames_.back();
  if (f.next >= f.node->seq.size()) return false;
  pending_ = &f.node->seq[f.next++];
  return true;
}

void Cursor::tree_close_array() {
  frames_.pop_back();
}

void Cursor::tree_close_record_array(std::size_t count) {
  const Frame f = frames_.back();
  frames_.pop_back();
  const std::size_t total = f.node->seq.size();
  if (f.next < total) {
    fail(invalid_length(total,
                        command_value_ ? "fewer elements in array" : elements_in_sequence(count)));
  }
}

VariantTag Cursor::open_variant(std::span<const std::string_view> names) {
  const auto match = [&](std::string_view name) -> std::size_t {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (same_key(names[i], name)) return i;
    }
    fail(unknown_variant(name, names));
  };
  if (text_) {
    const int c = text_->peek();
    if (c == '"') return {match(text_->string()), false};
    if (c != '{') text_->fail_no_value();
    text_->enter();
    const int k = text_->peek();
    if (k != '"') {
      if (k < 0) text_->fail_peek("EOF while parsing a value");
      if (k == '}') text_->fail_peek("expected value");
      text_->fail_peek("key must be a string");
    }
    const std::size_t index = match(text_->object_key());
    text_->object_colon();
    return {index, true};
  }
  if (!pending_) fail("expected value");
  if (pending_->kind == Content::Kind::string) return {match(take_node().text), false};
  if (pending_->kind != Content::Kind::map) fail_invalid_type("string or map");
  const Content& node = take_node();
  if (node.map.size() != 1) fail("invalid value: map, expected map with a single key");
  const std::size_t index = match(node.map[0].key);
  pending_ = &node.map[0].value;
  return {index, true};
}

void Cursor::read_unit() {
  if (take_null()) return;
  // A buffered value also takes an empty object for "no value".
  if (!text_ && !command_value_ && pending_ && pending_->kind == Content::Kind::map &&
      pending_->map.empty()) {
    pending_ = nullptr;
    return;
  }
  fail_invalid_type("unit");
}

void Cursor::close_variant(const VariantTag& tag) {
  if (text_ && tag.with_value) {
    text_->close_single_key_object();
    first_ = false;
  }
}

// ---- Single values

bool doc_json_read_bool(Cursor& c) {
  if (c.peek_kind() != ValueKind::boolean) c.fail_invalid_type("a boolean");
  return c.take_bool();
}

std::uint64_t doc_json_read_unsigned(Cursor& c, std::uint64_t max, std::string_view expecting) {
  std::uint64_t quick = 0;
  if (c.take_short_unsigned(quick)) {
    if (quick <= max) return quick;
    doc_json_refuse_unsigned(c, quick, expecting);
  }
  if (c.peek_kind() != ValueKind::number) c.fail_invalid_type(expecting);
  const JsonNumber n = c.take_number();
  switch (n.kind) {
    case JsonNumber::Kind::unsigned_int:
      if (n.u <= max) return n.u;
      break;
    case JsonNumber::Kind::negative_int:
    case JsonNumber::Kind::big_int:
      break;
    case JsonNumber::Kind::floating:
      c.fail(invalid_type(describe_float(number_to_f64(c, n)), expecting));
  }
  c.fail(invalid_value_integer(integer_digits(n), expecting));
}

void doc_json_refuse_unsigned(Cursor& c, std::uint64_t value, std::string_view expecting) {
  c.fail(invalid_value_integer(std::to_string(value), expecting));
}

std::uint8_t doc_json_read_u8(Cursor& c) {
  return static_cast<std::uint8_t>(doc_json_read_unsigned(c, UINT8_MAX, "u8"));
}

std::uint16_t doc_json_read_u16(Cursor& c) {
  return static_cast<std::uint16_t>(doc_json_read_unsigned(c, UINT16_MAX, "u16"));
}

std::uint64_t doc_json_read_usize(Cursor& c) {
  return doc_json_read_unsigned(c, UINT64_MAX, "usize");
}

float doc_json_read_f32_number(Cursor& c) {
  if (c.peek_kind() != ValueKind::number) c.fail_invalid_type("f32");
  return number_to_f32(c, c.take_number());
}

double doc_json_read_f64(Cursor& c) {
  if (c.peek_kind() != ValueKind::number) c.fail_invalid_type("f64");
  return number_to_f64(c, c.take_number());
}

std::string doc_json_read_string(Cursor& c) {
  if (c.peek_kind() != ValueKind::string) c.fail_invalid_type("a string");
  return std::string(c.take_string());
}

std::optional<float> doc_json_read_opt_f32(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_f32(c);
}

std::optional<double> doc_json_read_opt_f64(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_f64(c);
}

std::optional<std::uint32_t> doc_json_read_opt_u32(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_u32(c);
}

std::optional<std::uint64_t> doc_json_read_opt_u64(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_u64(c);
}

std::optional<std::string> doc_json_read_opt_string(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_string(c);
}

void doc_json_skip_value(Cursor& c) {
  c.skip();
}

Content doc_json_read_content(Cursor& c) {
  return c.take_content();
}

std::vector<Content> doc_json_read_content_seq(Cursor& c) {
  std::vector<Content> out;
  while (c.next_element())
    out.push_back(c.take_content());
  return out;
}

std::size_t doc_read_unit_variant(Cursor& c, std::span<const std::string_view> names) {
  const VariantTag tag = c.open_variant(names);
  if (tag.with_value) c.read_unit();
  c.close_variant(tag);
  return tag.index;
}

std::string ReadError::text() const {
  if (!position) return message;
  return message + " at line " + std::to_string(position->line) + " column " +
         std::to_string(position->column);
}

}  // namespace kestrova
