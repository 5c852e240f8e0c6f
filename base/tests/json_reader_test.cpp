#include "base/json_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace kestrova {
namespace {

// Skips one whole value and checks the end, as a reader of a document that
// knows none of its keys would; "ok" or the fault with its line and column.
std::string skip_result(std::string_view text) {
  JsonReader r(text);
  try {
    r.skip_value();
    r.finish();
    return "ok";
  } catch (const FormatError& e) {
    const TextPosition p = text_position(text, e.mark);
    return e.message + " at " + std::to_string(p.line) + ":" + std::to_string(p.column);
  }
}

TEST(JsonReaderSyntax, EveryFaultIsWordedAndPlacedAtTheOffendingByte) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at 1:0"},
      {"   ", "EOF while parsing a value at 1:3"},
      {"[1, 2", "EOF while parsing a list at 1:5"},
      {"[1,", "EOF while parsing a value at 1:3"},
      {"{\"a\": 1", "EOF while parsing an object at 1:7"},
      {"{\"a\"", "EOF while parsing an object at 1:4"},
      {"{\"a\": 1,", "EOF while parsing a value at 1:8"},
      {"\"abc", "EOF while parsing a string at 1:4"},
      {"\"ab\\", "EOF while parsing a string at 1:4"},
      {"\"\\u12", "EOF while parsing a string at 1:5"},
      {"tru", "EOF while parsing a value at 1:3"},
      {"-", "EOF while parsing a value at 1:1"},
      {"1.", "EOF while parsing a value at 1:2"},
      {"1e+", "EOF while parsing a value at 1:3"},
      {"@", "expected value at 1:1"},
      {"[1, }", "expected value at 1:5"},
      {"[trve]", "expected ident at 1:4"},
      {"nulL", "expected ident at 1:4"},
      {"{\"a\" 1}", "expected `:` at 1:6"},
      {"[1 2]", "expected `,` or `]` at 1:4"},
      {"{\"a\": 1 \"b\": 2}", "expected `,` or `}` at 1:9"},
      {"{1: 2}", "key must be a string at 1:2"},
      {"{\"a\": 1, 2: 3}", "key must be a string at 1:10"},
      {"01", "invalid number at 1:2"},
      {"-a", "invalid number at 1:2"},
      {"1.e5", "invalid number at 1:3"},
      {"1e+x", "invalid number at 1:4"},
      {"+1", "expected value at 1:1"},
      {"\"a\\qb\"", "invalid escape at 1:4"},
      {"\"a\\u12G4\"", "invalid escape at 1:7"},
      {"\"a\x01z\"", "control character (\\u0000-\\u001F) found while parsing a string at 1:3"},
      {"[1, 2, ]", "trailing comma at 1:8"},
      {"{\"a\": 1, }", "trailing comma at 1:10"},
      {"[1] x", "trailing characters at 1:5"},
      {"{}{}", "trailing characters at 1:3"},
      {"NaN", "expected value at 1:1"},
      {"[1, Infinity]", "expected value at 1:5"},
      // Lines count line feeds; columns count bytes from the line's start.
      {"{\n  \"a\": [1,\n  2,]\n}", "trailing comma at 3:5"},
      {"[\n\n  @]", "expected value at 3:3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(skip_result(c.text), c.want) << c.text;
}

TEST(JsonReaderSyntax, ByteOrderMarkIsRefusedNotSkipped) {
  EXPECT_EQ(skip_result("\xEF\xBB\xBF{}"), "expected value at 1:1");
}

TEST(JsonReaderStrings, MalformedUtf8AndLoneSurrogatesAreRefused) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"\"a\xFF\"", "invalid UTF-8 in string at 1:3"},
      {"\"\xC0\xAF\"", "invalid UTF-8 in string at 1:2"},          // overlong '/'
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in string at 1:2"},      // a surrogate's bytes
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 in string at 1:2"},  // above U+10FFFF
      {"\"ab\xE2\x82\"", "invalid UTF-8 in string at 1:4"},        // cut short
      {"\"\\uD800\"", "lone leading surrogate in hex escape at 1:8"},
      {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at 1:13"},
      {"\"\\uDC00\"", "lone trailing surrogate in hex escape at 1:7"},
      // Skipped keys are checked like read ones.
      {"{\"\xFF\": 1}", "invalid UTF-8 in string at 1:3"},
      {"\"\xE2\x82\xAC \xF0\x9F\x98\x80\"", "ok"},
      {"\"\\uD83D\\uDE00\"", "ok"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(skip_result(c.text), c.want) << c.text;
}

TEST(JsonReaderStrings, EscapesAreDecodedAndPlainStringsAreViews) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00!")", "\xF0\x9F\x98\x80!"},
      {R"("\u0000")", std::string_view("\0", 1)},
  };
  for (const Case& c : cases) {
    JsonReader r(c.text);
    ASSERT_EQ(r.peek(), '"');
    EXPECT_EQ(r.string(), c.want) << c.text;
    EXPECT_EQ(r.pos(), c.text.size());
  }
  JsonReader r(R"("no escapes here")");
  r.peek();
  const std::string_view s = r.string();
  EXPECT_EQ(s.data(), r.text().data() + 1);
}

TEST(JsonReaderNumbers, KindAndExactIntegerValueAreKept) {
  using K = JsonNumber::Kind;
  struct Case {
    std::string_view text;
    K kind;
    std::uint64_t u;
    std::int64_t i;
  };
  const Case cases[] = {
      {"0", K::unsigned_int, 0, 0},
      {"-0", K::unsigned_int, 0, 0},
      {"18446744073709551615", K::unsigned_int, UINT64_MAX, 0},
      {"18446744073709551616", K::big_int, 0, 0},
      {"-9223372036854775808", K::negative_int, 0, INT64_MIN},
      {"-9223372036854775809", K::big_int, 0, 0},
      {"-12", K::negative_int, 0, -12},
      {"3.0", K::floating, 0, 0},
      {"1e2", K::floating, 0, 0},
      {"-0.5E-3", K::floating, 0, 0},
  };
  for (const Case& c : cases) {
    JsonReader r(c.text);
    r.peek();
    const JsonNumber n = r.number();
    EXPECT_EQ(n.kind, c.kind) << c.text;
    EXPECT_EQ(n.lexeme, c.text);
    if (c.kind == K::unsigned_int) {
      EXPECT_EQ(n.u, c.u) << c.text;
    }
    if (c.kind == K::negative_int) {
      EXPECT_EQ(n.i, c.i) << c.text;
    }
  }
}

TEST(JsonReaderNesting, ContainersSpendTheBudgetAndSkippedOnesDoNot) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const auto counted = [](const std::string& text) -> std::string {
    JsonReader r(text);
    try {
      r.skip_value(true);
      return "ok";
    } catch (const FormatError& e) {
      return e.message + " at " + std::to_string(text_position(text, e.mark).column);
    }
  };
  EXPECT_EQ(counted(nested(kNestingBudget - 1)), "ok");
  EXPECT_EQ(counted(nested(kNestingBudget)),
            "recursion limit exceeded at " + std::to_string(kNestingBudget));
  // Ignoring a value costs one byte of heap per level and no stack.
  EXPECT_EQ(skip_result(nested(1'000'000)), "ok");
  EXPECT_EQ(skip_result(std::string(1'000'000, '[')), "EOF while parsing a list at 1:1000000");
}

TEST(JsonReaderNesting, EnterRefusesTheContainerThatWouldUseTheLastUnit) {
  JsonReader r("[[[", 3);
  r.peek();
  r.enter();
  r.peek();
  r.enter();
  r.peek();
  try {
    r.enter();
    FAIL() << "third level entered";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.message, "recursion limit exceeded");
    EXPECT_EQ(e.mark, 3u);
  }
}

TEST(JsonReaderDescribe, FoundValuesAreNamedAsMessagesShowThem) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-3", "integer `-3`"},
      {"99999999999999999999", "integer `99999999999999999999`"},
      {"2.5", "floating point `2.5`"},
      {"2.0", "floating point `2.0`"},
      {"2e0", "floating point `2.0`"},
      {"1e39", "floating point `1e+39`"},
      {R"("a\"b\\c")", R"(string "a\"b\\c")"},
      {R"("tab\tnl\n\u0001")", R"(string "tab\tnl\n\u0001")"},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const Case& c : cases) {
    JsonReader r(c.text);
    EXPECT_EQ(r.describe_next(), c.want) << c.text;
  }
  JsonReader huge("1e400");
  EXPECT_THROW(huge.describe_next(), FormatError);
}

TEST(JsonReaderMessages, VariantListsFollowTheirCount) {
  constexpr std::array<std::string_view, 1> one{"Normal"};
  constexpr std::array<std::string_view, 2> two{"horizontal", "vertical"};
  constexpr std::array<std::string_view, 3> three{"coverage", "alpha", "luminance"};
  EXPECT_EQ(variant_list(one), "`Normal`");
  EXPECT_EQ(variant_list(two), "`horizontal` or `vertical`");
  EXPECT_EQ(variant_list(three), "one of `coverage`, `alpha`, `luminance`");
  EXPECT_EQ(unknown_variant("x", two), "unknown variant `x`, expected `horizontal` or `vertical`");
  EXPECT_EQ(with_elements("struct Affine", 1), "struct Affine with 1 element");
  EXPECT_EQ(with_elements("struct Layer", 21), "struct Layer with 21 elements");
}

TEST(JsonReaderPositions, LinesAndColumnsComeFromTheMark) {
  const std::string_view text = "ab\ncd\n\nef";
  EXPECT_EQ(text_position(text, 0), (TextPosition{1, 0}));
  EXPECT_EQ(text_position(text, 2), (TextPosition{1, 2}));
  EXPECT_EQ(text_position(text, 3), (TextPosition{2, 0}));
  EXPECT_EQ(text_position(text, 5), (TextPosition{2, 2}));
  EXPECT_EQ(text_position(text, 7), (TextPosition{4, 0}));
  EXPECT_EQ(text_position(text, 99), (TextPosition{4, 2}));
}

}  // namespace
}  // namespace kestrova
