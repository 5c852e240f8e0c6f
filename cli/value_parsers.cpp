#include "cli/value_parsers.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/number_text.hpp"
#include "base/text_clean.hpp"
#include "cli/json_text.hpp"

namespace kestrova {
namespace {

std::string quoted(std::string_view word) {
  std::string out = "'";
  out += word;
  out += '\'';
  return out;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The words the float conversion reads besides numbers; all of them are
// refused as not finite.
bool is_non_finite_word(std::string_view word) {
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  const std::string lower = ascii_lower(word);
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

}  // namespace

std::optional<std::uint32_t> read_whole_number(std::string_view word) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::expected<std::optional<std::uint32_t>, std::string> parse_loop_count(std::string_view word) {
  if (word == "forever") return std::optional<std::uint32_t>();
  if (const auto count = read_whole_number(word)) return std::optional<std::uint32_t>(*count);
  return std::unexpected("forever, or how many times it plays, not " + quoted(word));
}

std::expected<std::uint32_t, std::string> parse_frame_number(std::string_view word) {
  const auto frame = read_whole_number(word);
  if (!frame) return std::unexpected("a whole number from 1, not " + quoted(word));
  if (*frame == 0) return std::unexpected("frames count from 1; the first frame is 1");
  return *frame;
}

std::expected<float, std::string> parse_finite_number(std::string_view word) {
  if (is_non_finite_word(word)) return std::unexpected("a finite number");
  float value = 0;
  switch (parse_f32(word, value)) {
    case NumberParse::ok:
      return value;
    case NumberParse::overflow:
      return std::unexpected("a finite number");
    case NumberParse::bad:
      break;
  }
  return std::unexpected("a number, not " + quoted(word));
}

std::expected<std::filesystem::path, std::string> parse_folder(std::string_view word) {
  if (trim_unicode_space(word).empty()) return std::unexpected("needs a folder");
  return std::filesystem::path(std::string(word));
}

std::expected<std::uint32_t, std::string> parse_sample_count(std::string_view word) {
  if (word == "yes" || word == "true") return kDefaultStrokeSamples;
  if (const auto count = read_whole_number(word)) return *count;
  return std::unexpected("a number of samples (or yes)");
}

std::expected<Json, std::string> parse_json_value(std::string_view word) {
  auto value = parse_json_text(word);
  if (!value) return std::unexpected("not JSON: " + value.error());
  return std::move(*value);
}

std::expected<bool, std::string> parse_yes_no(std::string_view word) {
  // Full Unicode lower-casing maps no non-ASCII character onto the letters of
  // these words, so folding ASCII alone accepts exactly the same words.
  static constexpr std::array<std::string_view, 6> kTrue = {"y", "yes", "t", "true", "on", "1"};
  static constexpr std::array<std::string_view, 6> kFalse = {"n", "no", "f", "false", "off", "0"};
  const std::string lower = ascii_lower(word);
  for (const std::string_view w : kTrue)
    if (lower == w) return true;
  for (const std::string_view w : kFalse)
    if (lower == w) return false;
  return std::unexpected("value was not a boolean");
}

std::expected<std::uint32_t, std::string> parse_ranged_whole_number(std::string_view word,
                                                                    std::uint32_t low,
                                                                    std::uint32_t high) {
  if (word.empty()) return std::unexpected("cannot parse integer from empty string");
  bool negative = false;
  std::string_view digits = word;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::unexpected("invalid digit found in string");
  // Digits are taken left to right and the first fault wins, so an overflow
  // is reported even when a bad character follows it.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (!is_digit(c)) return std::unexpected("invalid digit found in string");
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - d) / 10) {
      return std::unexpected(negative ? "number too small to fit in target type"
                                      : "number too large to fit in target type");
    }
    magnitude = magnitude * 10 + d;
  }
  const std::int64_t value =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < static_cast<std::int64_t>(low) || value > static_cast<std::int64_t>(high)) {
    return std::unexpected(std::to_string(value) + " is not in " + std::to_string(low) +
                           "..=" + std::to_string(high));
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace kestrova
