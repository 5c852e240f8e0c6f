#include "cli/value_parsers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrova {
namespace {

// An accepted word gives `value`; a refused one gives exactly `message`.
template <typename T>
struct Case {
  std::string word;
  std::optional<T> value;
  std::string message;
};

template <typename T, typename Parse>
void check_cases(const std::vector<Case<T>>& cases, Parse parse) {
  for (const Case<T>& c : cases) {
    const auto got = parse(c.word);
    if (c.value) {
      ASSERT_TRUE(got.has_value()) << "'" << c.word << "': " << got.error();
      EXPECT_EQ(*got, *c.value) << "'" << c.word << "'";
    } else {
      ASSERT_FALSE(got.has_value()) << "'" << c.word << "' was accepted";
      EXPECT_EQ(got.error(), c.message) << "'" << c.word << "'";
    }
  }
}

TEST(ValueParsers, FrameNumbersCountFromOne) {
  const std::string from0 = "frames count from 1; the first frame is 1";
  check_cases<std::uint32_t>(
      {
          {"1", 1, ""},
          {"+3", 3, ""},
          {"007", 7, ""},
          {"4294967295", 4294967295u, ""},
          {"0", std::nullopt, from0},
          {"00", std::nullopt, from0},
          {"+0", std::nullopt, from0},
          {"4294967296", std::nullopt, "a whole number from 1, not '4294967296'"},
          {"-1", std::nullopt, "a whole number from 1, not '-1'"},
          {"1.5", std::nullopt, "a whole number from 1, not '1.5'"},
          {".5", std::nullopt, "a whole number from 1, not '.5'"},
          {"", std::nullopt, "a whole number from 1, not ''"},
          {"+", std::nullopt, "a whole number from 1, not '+'"},
          {" 1", std::nullopt, "a whole number from 1, not ' 1'"},
          {"1_000", std::nullopt, "a whole number from 1, not '1_000'"},
          {"0x10", std::nullopt, "a whole number from 1, not '0x10'"},
      },
      parse_frame_number);
}

TEST(ValueParsers, LoopCountKeepsForeverApartFromZero) {
  using Loop = std::optional<std::uint32_t>;
  check_cases<Loop>(
      {
          {"forever", Loop(), ""},
          {"0", Loop(0), ""},
          {"+3", Loop(3), ""},
          {"4294967295", Loop(4294967295u), ""},
          {"Forever", std::nullopt, "forever, or how many times it plays, not 'Forever'"},
          {"FOREVER", std::nullopt, "forever, or how many times it plays, not 'FOREVER'"},
          {"-1", std::nullopt, "forever, or how many times it plays, not '-1'"},
          {"4294967296", std::nullopt, "forever, or how many times it plays, not '4294967296'"},
          {"", std::nullopt, "forever, or how many times it plays, not ''"},
      },
      parse_loop_count);
}

TEST(ValueParsers, FiniteNumbersAreNearestFloats) {
  check_cases<float>(
      {
          {".5", 0.5f, ""},
          {"-2", -2.0f, ""},
          {"0", 0.0f, ""},
          {"+1.25", 1.25f, ""},
          {"5.", 5.0f, ""},
          {"1e-50", 0.0f, ""},  // too small becomes zero
          {"0.1", 0.1f, ""},
          {"1e39", std::nullopt, "a finite number"},
          {"-1e39", std::nullopt, "a finite number"},
          {"nan", std::nullopt, "a finite number"},
          {"-NaN", std::nullopt, "a finite number"},
          {"inf", std::nullopt, "a finite number"},
          {"+Infinity", std::nullopt, "a finite number"},
          {" 1", std::nullopt, "a number, not ' 1'"},
          {"1 ", std::nullopt, "a number, not '1 '"},
          {"0x1p3", std::nullopt, "a number, not '0x1p3'"},
          {".", std::nullopt, "a number, not '.'"},
          {"1e", std::nullopt, "a number, not '1e'"},
          {"", std::nullopt, "a number, not ''"},
          {"infinite", std::nullopt, "a number, not 'infinite'"},
      },
      parse_finite_number);
}

TEST(ValueParsers, FoldersAreNonBlankAndKeptAsTyped) {
  check_cases<std::filesystem::path>(
      {
          {"plug", std::filesystem::path("plug"), ""},
          {" plug ", std::filesystem::path(" plug "), ""},
          {"", std::nullopt, "needs a folder"},
          {" ", std::nullopt, "needs a folder"},
          {"\t\xE3\x80\x80", std::nullopt, "needs a folder"},  // ideographic space
      },
      parse_folder);
}

TEST(ValueParsers, SampleCountsTakeYesOrAWholeNumber) {
  const std::string refused = "a number of samples (or yes)";
  check_cases<std::uint32_t>(
      {
          {"yes", 6000, ""},
          {"true", 6000, ""},
          {"0", 0, ""},
          {"+250", 250, ""},
          {"YES", std::nullopt, refused},
          {"Yes", std::nullopt, refused},
          {"no", std::nullopt, refused},
          {"on", std::nullopt, refused},
          {"-3", std::nullopt, refused},
          {"4294967296", std::nullopt, refused},
      },
      parse_sample_count);
}

TEST(ValueParsers, YesNoWordsInAnyCase) {
  const std::string refused = "value was not a boolean";
  check_cases<bool>(
      {
          {"y", true, ""},
          {"YES", true, ""},
          {"t", true, ""},
          {"True", true, ""},
          {"On", true, ""},
          {"1", true, ""},
          {"n", false, ""},
          {"no", false, ""},
          {"F", false, ""},
          {"false", false, ""},
          {"off", false, ""},
          {"0", false, ""},
          {"maybe", std::nullopt, refused},
          {"", std::nullopt, refused},
          {"2", std::nullopt, refused},
          {"yes ", std::nullopt, refused},
      },
      parse_yes_no);
}

TEST(ValueParsers, RangedWholeNumbersGiveTheIntegerReadersMessages) {
  const auto limit = [](std::string_view w) { return parse_ranged_whole_number(w, 1, 100); };
  check_cases<std::uint32_t>(
      {
          {"1", 1, ""},
          {"100", 100, ""},
          {"+7", 7, ""},
          {"0", std::nullopt, "0 is not in 1..=100"},
          {"101", std::nullopt, "101 is not in 1..=100"},
          {"-5", std::nullopt, "-5 is not in 1..=100"},
          {"x", std::nullopt, "invalid digit found in string"},
          {"2.5", std::nullopt, "invalid digit found in string"},
          {"+", std::nullopt, "invalid digit found in string"},
          {"-", std::nullopt, "invalid digit found in string"},
          {"", std::nullopt, "cannot parse integer from empty string"},
          {"9223372036854775807", std::nullopt, "9223372036854775807 is not in 1..=100"},
          {"9223372036854775808", std::nullopt, "number too large to fit in target type"},
          {"99999999999999999999x", std::nullopt, "number too large to fit in target type"},
          {"-9223372036854775808", std::nullopt, "-9223372036854775808 is not in 1..=100"},
          {"-9223372036854775809", std::nullopt, "number too small to fit in target type"},
      },
      limit);
  const auto width = [](std::string_view w) {
    return parse_ranged_whole_number(w, 0, 4294967295u);
  };
  check_cases<std::uint32_t>(
      {
          {"0", 0, ""},
          {"4294967295", 4294967295u, ""},
          {"4294967296", std::nullopt, "4294967296 is not in 0..=4294967295"},
          {"-5", std::nullopt, "-5 is not in 0..=4294967295"},
      },
      width);
}

TEST(ValueParsers, JsonValuesOfAnyKind) {
  struct JsonCase {
    std::string word;
    std::optional<Json> value;
    std::string message_start;
  };
  const JsonCase cases[] = {
      {"3", Json(3), ""},
      {"null", Json(nullptr), ""},
      {"[1]", Json::array({1}), ""},
      {" {\"a\": true}\n", Json::object({{"a", true}}), ""},
      {"{} x", std::nullopt, "not JSON: "},
      {"", std::nullopt, "not JSON: "},
  };
  for (const JsonCase& c : cases) {
    const auto got = parse_json_value(c.word);
    if (c.value) {
      ASSERT_TRUE(got.has_value()) << c.word << ": " << got.error();
      EXPECT_EQ(*got, *c.value) << c.word;
    } else {
      ASSERT_FALSE(got.has_value()) << c.word;
      EXPECT_TRUE(got.error().starts_with(c.message_start)) << got.error();
    }
  }
}

}  // namespace
}  // namespace kestrova
