#pragma once
// The pull reader under every document and side-file reader: one pass over
// UTF-8 JSON text, no tree, one token at a time.
//
// Faults are thrown as FormatError carrying a byte mark; the entry points turn
// the mark into a line and column and nothing throws past them. A mark is an
// offset whose column counts the bytes of its line before it: a syntax fault
// marks just past the offending byte (so the column is that byte's, from 1),
// a wrongly typed scalar marks the end of the value, a wrongly typed container
// marks its bracket (the column of the byte before it).
//
// Containers spend a nesting budget; values skipped as unknown spend nothing
// and are skipped without recursion, so an unknown key may hold any depth.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr std::size_t kNoMark = SIZE_MAX;

// The one fault of every reader. `mark` is kNoMark when the fault has no
// place of its own (a command value, a buffered value); the text-level entry
// point then puts it where reading stands.
struct FormatError {
  std::string message;
  std::size_t mark = kNoMark;
};

struct TextPosition {
  std::size_t line = 1;    // from 1
  std::size_t column = 0;  // bytes of the line before the mark
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};
TextPosition text_position(std::string_view text, std::size_t mark);

// A number token: its kind as written, its exact integer value where it fits
// 64 bits, and the lexeme for the float readers. Numbers of up to nineteen
// digits also come as digits × 10^exp10, which lets the common short ones be
// converted without reading the lexeme again.
struct JsonNumber {
  enum class Kind : std::uint8_t {
    unsigned_int,  // no fraction or exponent, 0 .. 2^64-1 (also "-0")
    negative_int,  // no fraction or exponent, -2^63 .. -1
    big_int,       // no fraction or exponent, beyond those
    floating,      // has a fraction or an exponent
  };
  Kind kind = Kind::unsigned_int;
  bool negative = false;
  bool exact = false;  // digits and exp10 hold the value
  std::int32_t exp10 = 0;
  std::uint64_t digits = 0;
  std::uint64_t u = 0;  // unsigned_int
  std::int64_t i = 0;   // negative_int
  double f = 0;         // a float that came without a lexeme (a command value's)
  std::string_view lexeme;
};

namespace json_detail {
// Bytes a string holds as they are: printable ASCII but the quote and the
// backslash. Everything else leaves the fast scan.
inline constexpr std::array<bool, 256> kPlainStringBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x80; ++c)
    t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return t;
}();
// Bytes that continue a number past its digits: another digit, a point or
// an exponent.
inline constexpr std::array<bool, 256> kNumberBytes = [] {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c)
    t[static_cast<std::size_t>(c)] = true;
  t['.'] = t['e'] = t['E'] = true;
  return t;
}();
inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// Powers of ten that a float holds exactly: a decimal of at most 2^24 units
// is then one correctly rounded multiplication or division away.
inline constexpr float kPow10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
// Whether a run of 20 or more decimal digits fits 64 bits.
inline bool fits_u64(const char* digits, std::size_t count) {
  return count == 20 && std::memcmp(digits, "18446744073709551615", 20) <= 0;
}
// Index of the first byte in s[i..n) that is not plain, or n. Eight bytes at
// a time: a byte is flagged when it is '"', '\\', below 0x20 or above 0x7F.
inline std::size_t plain_run_end(const char* s, std::size_t i, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  while (i + 8 <= n) {
    std::uint64_t v;
    std::memcpy(&v, s + i, 8);
    const std::uint64_t quote = v ^ (kOnes * '"');
    const std::uint64_t slash = v ^ (kOnes * '\\');
    const std::uint64_t flagged =
        ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash) | ((v - kOnes * 0x20) & ~v) | v;
    const std::uint64_t hit = flagged & kHigh;
    if (hit) return i + static_cast<std::size_t>(__builtin_ctzll(hit) >> 3);
    i += 8;
  }
  while (i < n && kPlainStringBytes[static_cast<unsigned char>(s[i])])
    ++i;
  return i;
}
}  // namespace json_detail

// Containers may nest this deep minus one. Covers the deepest document the
// model allows (32 group levels at 9 containers each, plus leaf values).
inline constexpr int kNestingBudget = 512;

class JsonReader {
 public:
  explicit JsonReader(std::string_view text, int budget = kNestingBudget)
      : text_(text), budget_(budget) {}

  std::string_view text() const { return text_; }
  std::size_t pos() const { return pos_; }

  // Skips white space; the next byte, or -1 at the end.
  [[gnu::always_inline]] int peek() {
    while (pos_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
      ++pos_;
    }
    return -1;
  }

  [[noreturn]] void fail(std::string message) const;  // marks pos()
  [[noreturn]] void fail_at(std::size_t mark, std::string message) const;
  // Marks the byte at pos() (the end of the text when there is none).
  [[noreturn]] void fail_peek(std::string message) const;
  // "EOF while parsing a value" at the end, "expected value" elsewhere.
  [[noreturn]] void fail_no_value() const;

  // Containers. enter() takes the bracket at pos() after spending one unit of
  // the budget; leave() gives it back.
  void enter() {
    if (budget_ <= 1) budget_fault();
    --budget_;
    ++pos_;
  }
  void leave() { ++budget_; }

  // Objects: after '{', true when a key string stands at pos(), false when
  // the object ended (its '}' taken).
  [[gnu::always_inline]] bool object_next(bool& first) {
    int c = peek();
    if (first) {
      first = false;
      if (c == '"') return true;
      if (c == '}') {
        ++pos_;
        return false;
      }
      object_fault(c, true);
    }
    if (c == ',') {
      ++pos_;
      c = peek();
      if (c == '"') return true;
      object_fault(c, false);
    }
    if (c == '}') {
      ++pos_;
      return false;
    }
    object_separator_fault(c);
  }
  // The key at pos(), escapes decoded; valid until the next key is read.
  std::string_view object_key() {
    const std::string_view key = scan_string(key_scratch_);
    key_end_ = pos_;
    return key;
  }
  // The key at pos() when it is exactly `expected` as plain text: one
  // comparison instead of a scan, for keys that come where they are expected.
  // A key of up to eight bytes may also come packed into a little-endian
  // word with the mask of its bytes, compared in one step.
  [[gnu::always_inline]] bool object_key_is(std::string_view expected, std::uint64_t word = 0,
                                            std::uint64_t mask = 0) {
    const std::size_t end = pos_ + 1 + expected.size();
    if (end >= text_.size() || text_[end] != '"') return false;
    const char* at = text_.data() + pos_ + 1;
    if (mask != 0 && pos_ + 9 <= text_.size()) {
      std::uint64_t v;
      std::memcpy(&v, at, 8);
      if (((v ^ word) & mask) != 0) return false;
    } else if (expected.size() <= 16 && expected.size() > 8) {
      // Two overlapping words cover a key of nine to sixteen bytes; `end`
      // stands inside the text, so both loads do.
      std::uint64_t a, b, x, y;
      std::memcpy(&a, at, 8);
      std::memcpy(&b, at + expected.size() - 8, 8);
      std::memcpy(&x, expected.data(), 8);
      std::memcpy(&y, expected.data() + expected.size() - 8, 8);
      if (((a ^ x) | (b ^ y)) != 0) return false;
    } else {
      for (std::size_t k = 0; k < expected.size(); ++k) {
        if (at[k] != expected[k]) return false;
      }
    }
    pos_ = key_end_ = end + 1;
    return true;
  }
  std::size_t key_end() const { return key_end_; }
  [[gnu::always_inline]] void object_colon() {
    if (peek() == ':') {
      ++pos_;
      return;
    }
    colon_fault();
  }

  // Arrays: after '[', true when an element follows, false at the closing
  // bracket, which stays for array_close() or record_array_close().
  [[gnu::always_inline]] bool array_next(bool& first) {
    int c = peek();
    if (first) {
      first = false;
      if (c == ']') return false;
      if (c >= 0) return true;
      array_fault(c, true);
    }
    if (c == ',') {
      ++pos_;
      c = peek();
      if (c >= 0 && c != ']') return true;
      array_fault(c, false);
    }
    if (c == ']') return false;
    array_separator_fault(c);
  }
  void array_close() { ++pos_; }
  // The end of an object that holds one enumeration name and its value.
  void close_single_key_object();
  // After the last element of a record written as an array: anything but
  // the closing bracket is one element too many.
  void record_array_close();

  // Scalars, each at the byte that starts it.
  [[gnu::always_inline]] JsonNumber number() {
    using json_detail::is_digit;
    const char* const s = text_.data();
    const std::size_t n = text_.size();
    std::size_t i = pos_;
    JsonNumber out;
    out.negative = s[i] == '-';
    i += out.negative;
    const std::size_t int_start = i;
    // Nineteen digits always fit 64 bits, so the loop needs no check.
    std::uint64_t m = 0;
    while (i < n && is_digit(s[i]))
      m = m * 10 + static_cast<unsigned>(s[i++] - '0');
    const std::size_t int_digits = i - int_start;
    if (int_digits == 0) number_fault(i);
    if (int_digits > 1 && s[int_start] == '0') number_fault(int_start + 1);
    const bool overflow = int_digits > 19 && !json_detail::fits_u64(s + int_start, int_digits);
    out.exact = !overflow;
    out.digits = m;
    bool floating = false;
    if (i < n && s[i] == '.') {
      floating = true;
      if (++i >= n || !is_digit(s[i])) number_fault(i);
      std::size_t kept = int_digits;
      do {
        if (kept < 19) {
          out.digits = out.digits * 10 + static_cast<unsigned>(s[i] - '0');
          --out.exp10;
          ++kept;
        } else if (s[i] != '0') {
          out.exact = false;
        }
      } while (++i < n && is_digit(s[i]));
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
      floating = true;
      bool exp_negative = false;
      if (++i < n && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
      if (i >= n || !is_digit(s[i])) number_fault(i);
      std::int32_t e = 0;
      do {
        if (e < 100000) e = e * 10 + (s[i] - '0');
      } while (++i < n && is_digit(s[i]));
      out.exp10 += exp_negative ? -e : e;
    }
    out.lexeme = std::string_view(s + pos_, i - pos_);
    pos_ = i;
    if (floating) {
      out.kind = JsonNumber::Kind::floating;
    } else if (overflow) {
      out.kind = JsonNumber::Kind::big_int;
    } else if (!out.negative || m == 0) {
      out.u = m;
    } else if (m <= std::uint64_t{1} << 63) {
      out.kind = JsonNumber::Kind::negative_int;
      out.i = static_cast<std::int64_t>(0 - m);
    } else {
      out.kind = JsonNumber::Kind::big_int;
    }
    return out;
  }
  // The common short decimal at pos() (up to eight digits, no exponent)
  // read straight into a float; false, having taken nothing, for any other
  // number, which number() then reads.
  [[gnu::always_inline]] bool short_f32(float& out) {
    using json_detail::is_digit;
    // A sign, eight digits, a point and the byte after them: with that much
    // text left nothing below needs a bound. Nearer the end number() reads.
    if (text_.size() - pos_ < 11) return false;
    const char* p = text_.data() + pos_;
    const bool negative = *p == '-';
    p += negative;
    const char* const start = p;
    std::uint32_t m = 0;
    while (is_digit(*p) && p - start < 8)
      m = m * 10 + static_cast<unsigned>(*p++ - '0');
    const auto int_digits = static_cast<std::size_t>(p - start);
    if (int_digits == 0 || (int_digits > 1 && *start == '0')) return false;
    std::size_t frac = 0;
    if (*p == '.') {
      const char* const f = ++p;
      const char* const limit = f + (8 - int_digits);
      while (p < limit && is_digit(*p))
        m = m * 10 + static_cast<unsigned>(*p++ - '0');
      frac = static_cast<std::size_t>(p - f);
      if (frac == 0) return false;
    }
    if (json_detail::kNumberBytes[static_cast<unsigned char>(*p)]) return false;
    if (m > (1u << 24)) return false;
    // Both exact, so one division rounds correctly.
    float v = static_cast<float>(m);
    if (frac) v /= json_detail::kPow10f[frac];
    out = negative ? -v : v;
    pos_ = static_cast<std::size_t>(p - text_.data());
    return true;
  }
  // The common short unsigned integer at pos() (up to nineteen digits, no
  // sign, fraction or exponent); false, having taken nothing, for any other
  // number, which number() then reads.
  [[gnu::always_inline]] bool short_unsigned(std::uint64_t& out) {
    using json_detail::is_digit;
    // Nineteen digits and the byte after them need no bound; nearer the end
    // number() reads.
    if (text_.size() - pos_ < 20) return false;
    const char* const start = text_.data() + pos_;
    const char* p = start;
    std::uint64_t m = 0;
    while (is_digit(*p) && p - start < 19)
      m = m * 10 + static_cast<unsigned>(*p++ - '0');
    const auto digits = static_cast<std::size_t>(p - start);
    if (digits == 0 || (digits > 1 && *start == '0')) return false;
    if (json_detail::kNumberBytes[static_cast<unsigned char>(*p)]) return false;
    out = m;
    pos_ += digits;
    return true;
  }
  // Escapes decoded; valid until the next string is read.
  std::string_view string() { return scan_string(scratch_); }
  bool boolean();
  void null();

  // One well-formed value of any depth. With `spend_budget` its containers
  // count against the nesting budget (values taken whole rather than ignored).
  void skip_value(bool spend_budget = false);

  // Only white space may follow the outermost value.
  void finish();

  // What the next value is, as messages name it ("integer `5`", "map"):
  // scalars are taken (the mark then stands after them), containers are not.
  std::string describe_next();

 private:
  std::string_view scan_string(std::string& scratch) {
    const char* const s = text_.data();
    const std::size_t n = text_.size();
    const std::size_t i = json_detail::plain_run_end(s, pos_ + 1, n);
    if (i < n && s[i] == '"') {
      const std::string_view plain(s + pos_ + 1, i - pos_ - 1);
      pos_ = i + 1;
      return plain;
    }
    return scan_string_rest(scratch, i);
  }
  std::string_view scan_string_rest(std::string& scratch, std::size_t i);
  [[noreturn]] void number_fault(std::size_t i);
  [[noreturn]] void budget_fault() const;
  [[noreturn]] void object_fault(int c, bool first);
  [[noreturn]] void object_separator_fault(int c);
  [[noreturn]] void colon_fault();
  [[noreturn]] void array_fault(int c, bool first);
  [[noreturn]] void array_separator_fault(int c);
  void skip_string();
  void literal(std::string_view rest);
  std::uint32_t hex4();
  void escape(std::string& out);
  std::size_t utf8_sequence(std::size_t i) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int budget_;
  std::size_t key_end_ = 0;
  std::string scratch_;
  std::string key_scratch_;
  std::string skip_stack_;
};

// ---- Messages, in the readers' own words.

// "string \"a\\\"b\"": quotes and backslashes escaped, control characters as
// escapes.
std::string describe_string(std::string_view s);
// "floating point `2.0`": the shortest digits that read back, ".0" on whole
// values.
std::string describe_float(double v);
std::string describe_integer(std::string_view digits);

std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value_integer(std::string_view digits, std::string_view expected);
std::string invalid_length(std::size_t n, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string variant_list(std::span<const std::string_view> names);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);
// "struct Layer with 21 elements", "struct Affine with 1 element".
std::string with_elements(std::string_view expecting, std::size_t count);

}  // namespace kestrova
