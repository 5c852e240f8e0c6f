#pragma once
// The value parsers of kestrova-cli's options. Each takes one word (already
// checked to be valid UTF-8 by the argument parser) and yields the typed
// value or a short refusal message, which the argument parser wraps into its
// "invalid value" usage error. All are pure.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace kestrova {

// "+"? digits, at most 4294967295; nothing else. Shared by the loop-count,
// frame-number and sample-count parsers.
std::optional<std::uint32_t> read_whole_number(std::string_view word);

// "forever" (lower case only) is the empty optional.
std::expected<std::optional<std::uint32_t>, std::string> parse_loop_count(std::string_view word);

// A whole number from 1; stays 1-based.
std::expected<std::uint32_t, std::string> parse_frame_number(std::string_view word);

// A decimal number of either sign read to the nearest 32-bit float; refused
// when not finite (1e39 overflows to infinity).
std::expected<float, std::string> parse_finite_number(std::string_view word);

// Any word that is not blank after trimming Unicode white space; the path
// keeps the word untrimmed.
std::expected<std::filesystem::path, std::string> parse_folder(std::string_view word);

inline constexpr std::uint32_t kDefaultStrokeSamples = 6000;

// "yes" or "true" (exactly) for the default sample count, or a whole number.
std::expected<std::uint32_t, std::string> parse_sample_count(std::string_view word);

// One JSON value of any kind.
std::expected<Json, std::string> parse_json_value(std::string_view word);

// y/yes/t/true/on/1 and n/no/f/false/off/0, in any letter case.
std::expected<bool, std::string> parse_yes_no(std::string_view word);

// A signed 64-bit whole number, then checked against [low, high].
std::expected<std::uint32_t, std::string> parse_ranged_whole_number(std::string_view word,
                                                                    std::uint32_t low,
                                                                    std::uint32_t high);

}  // namespace kestrova
