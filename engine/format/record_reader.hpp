#pragma once
// Record reading: one cursor over the three places a record can come from
// (the document text, a command's JSON value, a buffered value), the single
// values every record holds, and the table-driven reading of records.
//
// A record is a JSON object (keys in any order, unknown keys skipped, a known
// key at most once, required keys present) or a JSON array of its values in
// declaration order (it may stop after the last required value). Each
// record's table gives its keys in that order; its reader starts from the
// record's defaults and lets the table's readers overwrite what is present.
// Tables are written with field() (field_reader.hpp), one entry per member.
//
// Readers throw FormatError; the entry points at the bottom catch it and
// answer a ReadError, so no exception leaves a read.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.hpp"
#include "base/json_reader.hpp"
#include "base/shared.hpp"
#include "engine/format/buffered_value.hpp"

namespace kestrova {

enum class ValueKind : std::uint8_t { null, boolean, number, string, array, object };
enum class RecordForm : std::uint8_t { object, array };

// A key of up to eight bytes as one little-endian word, for comparing it
// with the text in one step.
static_assert(std::endian::native == std::endian::little, "keys are packed little-endian");
struct PackedKey {
  std::uint64_t word = 0;
  std::uint64_t mask = 0;  // zero for a longer key
  constexpr explicit PackedKey(std::string_view key) {
    if (key.size() > 8) return;
    for (std::size_t i = 0; i < key.size(); ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
      mask |= std::uint64_t{0xFF} << (8 * i);
    }
  }
};

// An enumeration value written as its name or as a one-key object.
struct VariantTag {
  std::size_t index = 0;
  bool with_value = false;  // the object form: the value under the name comes next
};

class Cursor {
 public:
  explicit Cursor(JsonReader& text) : text_(&text) {}
  // The buffered value must outlive the cursor.
  explicit Cursor(const Content& value) : pending_(&value) {}
  // A command value: no nesting budget and no positions in its messages.
  explicit Cursor(const Json& value);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // ---- The next value
  // The text paths are inline: they run once per token of a document.
  [[gnu::always_inline]] ValueKind peek_kind() {
    if (!text_) return tree_peek_kind();
    const int c = text_->peek();
    switch (c) {
      case '"':
        return ValueKind::string;
      case '{':
        return ValueKind::object;
      case '[':
        return ValueKind::array;
      case 'n':
        return ValueKind::null;
      case 't':
      case 'f':
        return ValueKind::boolean;
      default:
        if (c == '-' || json_detail::is_digit(static_cast<char>(c))) return ValueKind::number;
        text_->fail_no_value();
    }
  }
  bool take_null();  // takes a null when one comes next
  bool take_bool();
  // A short plain decimal of the text taken as a float; see JsonReader.
  [[gnu::always_inline]] bool take_short_f32(float& out) {
    if (!text_) return false;
    const int c = text_->peek();
    return (c == '-' || json_detail::is_digit(static_cast<char>(c))) && text_->short_f32(out);
  }
  // A short unsigned integer of the text; see JsonReader.
  [[gnu::always_inline]] bool take_short_unsigned(std::uint64_t& out) {
    if (!text_) return false;
    return json_detail::is_digit(static_cast<char>(text_->peek())) && text_->short_unsigned(out);
  }
  [[gnu::always_inline]] JsonNumber take_number() {
    return text_ ? text_->number() : tree_take_number();
  }
  // Escapes decoded; valid until the next string or key is read.
  std::string_view take_string() { return text_ ? text_->string() : take_node().text; }
  void skip();          // any value, any depth, no budget spent
  void skip_counted();  // the same, its containers counting against the budget
  Content take_content();

  // ---- Containers
  // '{' or '[' (spending the budget), else "invalid type: …, expected {expecting}".
  RecordForm open_record(std::string_view expecting) {
    if (!text_) return tree_open_record(expecting);
    const int c = text_->peek();
    if (c != '{' && c != '[') fail_invalid_type(expecting);
    text_->enter();
    first_ = true;
    return c == '{' ? RecordForm::object : RecordForm::array;
  }
  void open_list(std::string_view expecting = "a sequence") {
    if (!text_) return tree_open_list(expecting);
    if (text_->peek() != '[') fail_invalid_type(expecting);
    text_->enter();
    first_ = true;
  }
  // The next key of an open object, or false once it has closed.
  bool next_key(std::string_view& key) {
    if (!text_) return tree_next_key(key);
    if (!text_->object_next(first_)) {
      text_->leave();
      first_ = false;
      return false;
    }
    key = text_->object_key();
    return true;
  }
  // The same, trying `expected` first (the key a record expects next).
  [[gnu::always_inline]] bool next_key(std::string_view expected, const PackedKey& packed,
                                       std::string_view& key) {
    if (!text_) return tree_next_key(key);
    if (!text_->object_next(first_)) {
      text_->leave();
      first_ = false;
      return false;
    }
    key = text_->object_key_is(expected, packed.word, packed.mask) ? expected : text_->object_key();
    return true;
  }
  // The ':' after a key.
  [[gnu::always_inline]] void enter_value() {
    if (text_) text_->object_colon();
  }
  // Whether an open array has another element; its end stays for a close.
  [[gnu::always_inline]] bool next_element() {
    return text_ ? text_->array_next(first_) : tree_next_element();
  }
  void close_array() {
    if (!text_) return tree_close_array();
    text_->array_close();
    text_->leave();
    first_ = false;
  }
  // After `count` elements of a record's array form: no more may follow.
  void close_record_array(std::size_t count) {
    if (!text_) return tree_close_record_array(count);
    text_->record_array_close();
    text_->leave();
    first_ = false;
  }

  // ---- Enumerations
  VariantTag open_variant(std::span<const std::string_view> names);
  void read_unit();  // the value under a unit variant's name
  void close_variant(const VariantTag& tag);

  // ---- Faults
  [[noreturn]] void fail(std::string message) const;               // where reading stands
  [[noreturn]] void fail_at_key(std::string message) const;        // at the end of the last key
  [[noreturn]] void fail_invalid_type(std::string_view expected);  // names the next value

 private:
  struct Frame {
    const Content* node;
    std::size_t next;
  };
  const Content& take_node();
  ValueKind tree_peek_kind();
  JsonNumber tree_take_number();
  RecordForm tree_open_record(std::string_view expecting);
  void tree_open_list(std::string_view expecting);
  bool tree_next_key(std::string_view& key);
  bool tree_next_element();
  void tree_close_array();
  void tree_close_record_array(std::size_t count);

  JsonReader* text_ = nullptr;
  bool first_ = false;  // the open container has yielded nothing yet
  const Content* pending_ = nullptr;
  std::vector<Frame> frames_;
  std::unique_ptr<Content> owned_;
  bool command_value_ = false;
};

// ---- Single values

bool doc_json_read_bool(Cursor& c);
// A JSON integer 0..max; `expecting` names the kind ("u32") in messages.
std::uint64_t doc_json_read_unsigned(Cursor& c, std::uint64_t max, std::string_view expecting);
std::uint8_t doc_json_read_u8(Cursor& c);
std::uint16_t doc_json_read_u16(Cursor& c);
// A short integer refused for its range, after it was taken.
[[noreturn]] void doc_json_refuse_unsigned(Cursor& c, std::uint64_t value,
                                           std::string_view expecting);
// The common short forms inline, everything else (and every fault) through
// the general readers.
inline std::uint32_t doc_json_read_u32(Cursor& c) {
  std::uint64_t quick = 0;
  if (c.take_short_unsigned(quick)) {
    if (quick <= UINT32_MAX) return static_cast<std::uint32_t>(quick);
    doc_json_refuse_unsigned(c, quick, "u32");
  }
  return static_cast<std::uint32_t>(doc_json_read_unsigned(c, UINT32_MAX, "u32"));
}
inline std::uint64_t doc_json_read_u64(Cursor& c) {
  std::uint64_t quick = 0;
  if (c.take_short_unsigned(quick)) return quick;
  return doc_json_read_unsigned(c, UINT64_MAX, "u64");
}
std::uint64_t doc_json_read_usize(Cursor& c);
// Any number but the short decimals doc_json_read_f32 takes itself.
float doc_json_read_f32_number(Cursor& c);
[[gnu::always_inline]] inline float doc_json_read_f32(Cursor& c) {
  float quick = 0;
  if (c.take_short_f32(quick)) return quick;
  return doc_json_read_f32_number(c);
}
double doc_json_read_f64(Cursor& c);
std::string doc_json_read_string(Cursor& c);
std::optional<float> doc_json_read_opt_f32(Cursor& c);
std::optional<double> doc_json_read_opt_f64(Cursor& c);
std::optional<std::uint32_t> doc_json_read_opt_u32(Cursor& c);
std::optional<std::uint64_t> doc_json_read_opt_u64(Cursor& c);
std::optional<std::string> doc_json_read_opt_string(Cursor& c);
void doc_json_skip_value(Cursor& c);
// One value of any kind, whole.
Content doc_json_read_content(Cursor& c);
// The remaining elements of the array being read; its end stays for a close.
std::vector<Content> doc_json_read_content_seq(Cursor& c);
// A unit enumeration: the name, or a one-key object holding null under it.
std::size_t doc_read_unit_variant(Cursor& c, std::span<const std::string_view> names);

// ---- Records

template <class T>
struct FieldSpec {
  constexpr FieldSpec(std::string_view k, bool r, void (*f)(Cursor&, T&))
      : key(k), packed(k), required(r), read(f) {}
  std::string_view key;
  PackedKey packed;
  bool required;
  void (*read)(Cursor&, T&);
};

template <class T, std::size_t N>
struct RecordSpec {
  using Record = T;
  std::string_view expecting;  // "struct Layer"
  std::array<FieldSpec<T>, N> fields;
};

// Keys are short; a byte loop beats a call to memcmp.
inline bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

namespace record_detail {

template <const auto& spec, std::size_t... I>
std::size_t find_field(std::string_view key, std::index_sequence<I...>) {
  std::size_t found = sizeof...(I);
  (void)((same_key(spec.fields[I].key, key) ? (found = I, true) : false) || ...);
  return found;
}

// A direct call per field, which lets each field's reader be inlined.
template <const auto& spec, class T, std::size_t... I>
void read_field(Cursor& c, T& out, std::size_t i, std::index_sequence<I...>) {
  (void)((i == I ? (spec.fields[I].read(c, out), true) : false) || ...);
}

template <const auto& spec>
constexpr std::uint64_t required_keys() {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    if (spec.fields[i].required) mask |= std::uint64_t{1} << i;
  }
  return mask;
}

}  // namespace record_detail

// Reads one record into `out`, which holds the record's defaults. The table
// is a template argument, so the whole reader is laid out at compile time.
template <const auto& spec, class T>
void read_record(Cursor& c, T& out) {
  constexpr std::size_t N = spec.fields.size();
  static_assert(N >= 1 && N <= 64, "keys are tracked in a 64-bit set");
  constexpr auto indices = std::make_index_sequence<N>();
  constexpr std::uint64_t required = record_detail::required_keys<spec>();
  if (c.open_record(spec.expecting) == RecordForm::object) {
    std::uint64_t seen = 0;
    std::string_view key;
    std::size_t guess = 0;  // keys mostly come in declaration order
    while (c.next_key(spec.fields[guess < N ? guess : 0].key,
                      spec.fields[guess < N ? guess : 0].packed, key)) {
      std::size_t i = guess;
      if (i >= N || key.data() != spec.fields[i].key.data()) {
        i = record_detail::find_field<spec>(key, indices);
      }
      guess = i + 1;
      if (i == N) {
        c.enter_value();
        c.skip();
        continue;
      }
      // A repeat is refused at its key, before its value is looked at.
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (seen & bit) c.fail_at_key(duplicate_field(spec.fields[i].key));
      seen |= bit;
      c.enter_value();
      record_detail::read_field<spec>(c, out, i, indices);
    }
    if ((seen & required) != required) {
      for (std::size_t i = 0; i < N; ++i) {
        if (spec.fields[i].required && !(seen & (std::uint64_t{1} << i))) {
          c.fail(missing_field(spec.fields[i].key));
        }
      }
    }
    return;
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!c.next_element()) {
      c.close_array();
      for (std::size_t j = i; j < N; ++j) {
        if (spec.fields[j].required) {
          c.fail(invalid_length(j, with_elements(spec.expecting, N)));
        }
      }
      return;
    }
    record_detail::read_field<spec>(c, out, i, indices);
  }
  c.close_record_array(N);
}

template <class F>
void read_list(Cursor& c, F&& read_element) {
  c.open_list();
  while (c.next_element())
    read_element(c);
  c.close_array();
}

template <const auto& spec>
using RecordOf = typename std::remove_cvref_t<decltype(spec)>::Record;

// A list of plain records, each read by `spec`.
template <const auto& spec, class T = RecordOf<spec>>
std::vector<T> read_record_list(Cursor& c) {
  std::vector<T> out;
  read_list(c, [&](Cursor& c2) {
    T record{};
    read_record<spec>(c2, record);
    out.push_back(std::move(record));
  });
  return out;
}

// A list whose records the model shares: each is built in place in its own
// handle, so deep nesting keeps little on the stack.
template <class T, class F>
std::vector<Shared<T>> read_shared_list(Cursor& c, F&& read_into) {
  // Most lists are short: gathered here first, they get one allocation of
  // their exact size.
  constexpr std::size_t kGathered = 8;
  std::array<Shared<T>, kGathered> head;
  std::size_t count = 0;
  std::vector<Shared<T>> out;
  read_list(c, [&](Cursor& c2) {
    Shared<T> record = Shared<T>::make_default();
    read_into(c2, record.make_mut());
    if (count < kGathered) {
      head[count++] = std::move(record);
      return;
    }
    if (out.empty()) {
      out.reserve(2 * kGathered);
      for (Shared<T>& r : head)
        out.push_back(std::move(r));
    }
    out.push_back(std::move(record));
  });
  if (out.empty() && count > 0) {
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      out.push_back(std::move(head[i]));
  }
  return out;
}

// A list of shared records, each read by `spec`.
template <const auto& spec, class T = RecordOf<spec>>
std::vector<Shared<T>> read_shared_record_list(Cursor& c) {
  return read_shared_list<T>(c, [](Cursor& c2, T& record) { read_record<spec>(c2, record); });
}

// ---- Entry points

struct ReadError {
  std::string message;
  std::optional<TextPosition> position;  // none for a command value
  // The message with " at line {line} column {column}" when it has a place.
  std::string text() const;
};

// Reads one whole text with `read`; only white space may follow the value.
template <class F>
auto read_text(std::string_view text, F&& read)
    -> std::expected<std::invoke_result_t<F, Cursor&>, ReadError> {
  JsonReader reader(text);
  try {
    Cursor c(reader);
    auto value = read(c);
    reader.finish();
    return value;
  } catch (FormatError& e) {
    // A fault without a place of its own (a buffered value's) is placed
    // where the text reading stands.
    const std::size_t mark = e.mark == kNoMark ? reader.pos() : e.mark;
    return std::unexpected(ReadError{std::move(e.message), text_position(text, mark)});
  }
}

template <class F>
auto read_json_value(const Json& value, F&& read)
    -> std::expected<std::invoke_result_t<F, Cursor&>, ReadError> {
  try {
    Cursor c(value);
    return read(c);
  } catch (FormatError& e) {
    return std::unexpected(ReadError{std::move(e.message), std::nullopt});
  }
}

template <class F>
auto read_buffered(const Content& value, F&& read)
    -> std::expected<std::invoke_result_t<F, Cursor&>, ReadError> {
  try {
    Cursor c(value);
    return read(c);
  } catch (FormatError& e) {
    return std::unexpected(ReadError{std::move(e.message), std::nullopt});
  }
}

}  // namespace kestrova
