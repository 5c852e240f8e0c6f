#include "actions/tokenizer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::number_text_short;
using test::repeat;

// "N:name", "#number", "S:string", "P:punct", "E", space separated.
std::string token_text(std::string_view script) {
  auto tokens = tokenize(script);
  if (!tokens) return "error: " + tokens.error().message;
  std::string out;
  for (const Token& t : *tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Name:
        out += "N:" + t.text;
        break;
      case TokenKind::Number:
        out += "#" + number_text_short(t.number);
        break;
      case TokenKind::Str:
        out += "S:" + t.text;
        break;
      case TokenKind::Punct:
        out += "P:" + std::string(t.punct_text());
        break;
      case TokenKind::End:
        out += "E";
        break;
    }
  }
  return out;
}

TEST(Tokenizer, SplitsTokensByTheLongestPunctuatorAndNumberRules) {
  struct Case {
    std::string script;
    std::string tokens;
  };
  const Case cases[] = {
      {"", "E"},
      {"  // only a comment\n /* and another */ ", "E"},
      {">>>=", "P:>>>= E"},
      {">>> =", "P:>>> P:= E"},
      {"a.<b", "N:a P:.< N:b E"},
      {"x...y::z", "N:x P:... N:y P::: N:z E"},
      {"a/", "N:a P:/ E"},
      {"var function true", "N:var N:function N:true E"},
      {"$a _b \xC3\xA9t\xC3\xA9 x\xD9\xA3", "N:$a N:_b N:\xC3\xA9t\xC3\xA9 N:x\xD9\xA3 E"},
      {"1.5.3", "#1.5 #0.3 E"},
      {"1..2", "#1 P:.. #2 E"},
      {".5", "#0.5 E"},
      {"1.", "#1 E"},
      {"010", "#10 E"},
      {"-1", "P:- #1 E"},
      {"0x1F 0XfF", "#31 #255 E"},
      {"1e3 2E-2 1.5e+1", "#1000 #0.02 #15 E"},
      {"1e400 1e-400", "#inf #0 E"},
      {"0.1", "#0.1 E"},
      {"'it\"s' \"it's\"", "S:it\"s S:it's E"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(token_text(c.script), c.tokens) << c.script;
}

TEST(Tokenizer, DecodesStringEscapes) {
  struct Case {
    std::string script;
    std::string value;
  };
  const Case cases[] = {
      {R"('\u00e9')", "\xC3\xA9"},
      {R"('\uD83D\uDE00')", "\xF0\x9F\x98\x80"},
      {R"('\uD83D')", "\xEF\xBF\xBD"},
      {R"('\uDE00')", "\xEF\xBF\xBD"},
      {R"('\uD83Dx')", "\xEF\xBF\xBDx"},
      {R"('\uD83D\u0041')",
       "\xEF\xBF\xBD"
       "A"},
      {R"('\x41')", "A"},
      {R"('\01')", "01"},
      {R"('\0')", std::string(1, '\0')},
      {R"('\b\f\n\r\t\v')", "\b\f\n\r\t\v"},
      {R"('\q\\\'\"\/')", "q\\'\"/"},
      {"'a\\\nb'", "ab"},
      {"'a\\\r\nb'", "ab"},
      {"'a\\\rb'", "ab"},
      {"'a\\\xE2\x80\xA8"
       "b'",
       "ab"},
      {"'a\xFF\xC3'", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    auto tokens = tokenize(c.script);
    ASSERT_TRUE(tokens) << c.script << ": " << tokens.error().message;
    ASSERT_EQ(tokens->size(), 2u) << c.script;
    EXPECT_EQ((*tokens)[0].kind, TokenKind::Str) << c.script;
    EXPECT_EQ((*tokens)[0].text, c.value) << c.script;
  }
}

TEST(Tokenizer, PositionsCountLinesAndCharacters) {
  struct Case {
    std::string script;
    SourcePos second;  // of the second token
    bool newline_before;
  };
  const Case cases[] = {
      {"a\r\nb", {2, 1}, true},
      {"a\rb", {2, 1}, true},
      {"a\nb", {2, 1}, true},
      {"a\xE2\x80\xA8"
       "b",
       {2, 1},
       true},
      {"a\xE2\x80\xA9"
       "b",
       {2, 1},
       true},
      {"a\n\rb", {3, 1}, true},
      {"a /* x\n y */ b", {2, 7}, true},
      {"a /* x */ b", {1, 11}, false},
      {"a\tb", {1, 3}, false},
      {"\xC3\xA9t\xC3\xA9 b", {1, 5}, false},
      {"a \xEF\xBB\xBF b", {1, 5}, false},
      {"a\x0B\x0C b", {1, 5}, false},
      {"a // c\nb", {2, 1}, true},
      {"a /*\xFF\xFE*/ b", {1, 10}, false},  // malformed bytes count one column each
      {"a", {1, 2}, true},                   // the End token
      {"a ", {1, 3}, true},
  };
  for (const Case& c : cases) {
    auto tokens = tokenize(c.script);
    ASSERT_TRUE(tokens) << c.script;
    ASSERT_GE(tokens->size(), 2u);
    EXPECT_EQ((*tokens)[1].pos, c.second) << c.script;
    EXPECT_EQ((*tokens)[1].newline_before, c.newline_before) << c.script;
    EXPECT_FALSE((*tokens)[0].newline_before) << c.script;
  }
  auto empty = tokenize("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->front().pos, (SourcePos{1, 1}));
  EXPECT_TRUE(empty->front().newline_before);
}

TEST(Tokenizer, StopsAtTheFirstLexicalError) {
  struct Case {
    std::string script;
    std::string message;
    SourcePos pos;
  };
  const std::string unclosed_string =
      "this string is never closed (its quote is missing on this line)";
  const Case cases[] = {
      {"a /* x", "this comment is never closed (a `*/` is missing)", {1, 3}},
      {"/*/", "this comment is never closed (a `*/` is missing)", {1, 1}},
      {"a @", "unexpected character '@'", {1, 3}},
      {"#", "unexpected character '#'", {1, 1}},
      {"`", "unexpected character '`'", {1, 1}},
      {"\\", "unexpected character '\\\\'", {1, 1}},
      {std::string("a\0b", 3), "unexpected character '\\0'", {1, 2}},
      {"\x07", "unexpected character '\\u{7}'", {1, 1}},
      {"\xC2\x80", "unexpected character '\\u{80}'", {1, 1}},
      {"a \xCC\x81", "unexpected character '\\u{301}'", {1, 3}},
      {"\xE2\x80\x8B", "unexpected character '\\u{200b}'", {1, 1}},
      {"\xEE\x80\x80", "unexpected character '\\u{e000}'", {1, 1}},
      {"\xE2\x82\xAC", "unexpected character '\xE2\x82\xAC'", {1, 1}},
      // Malformed UTF-8: each bad byte reads as U+FFFD.
      {"a\n \xFF", "unexpected character '\xEF\xBF\xBD'", {2, 2}},
      {"\xC3(", "unexpected character '\xEF\xBF\xBD'", {1, 1}},
      {"0x", "a hexadecimal number needs digits after `0x`", {1, 1}},
      {"a 0xg", "a hexadecimal number needs digits after `0x`", {1, 3}},
      {"0x1g", "a number can't run straight into a name", {1, 4}},
      {"1e", "a number's exponent needs digits", {1, 2}},
      {"1e+", "a number's exponent needs digits", {1, 2}},
      {"1em", "a number's exponent needs digits", {1, 2}},
      {"3px", "a number can't run straight into a name", {1, 2}},
      {"5.toString()", "a number can't run straight into a name", {1, 3}},
      {"1_000", "a number can't run straight into a name", {1, 2}},
      {"12\xC3\xA9", "a number can't run straight into a name", {1, 3}},
      {"x = 'abc", unclosed_string, {1, 5}},
      {"'a\nb'", unclosed_string, {1, 1}},
      {"'a\rb'", unclosed_string, {1, 1}},
      {"'a\xE2\x80\xA8'", unclosed_string, {1, 1}},
      {"'a\\", "this string is never closed", {1, 1}},
      {"  '\\x4'", "this escape needs hexadecimal digits", {1, 4}},
      {"'\\u{41}'", "this escape needs hexadecimal digits", {1, 2}},
      {"'\\u12'", "this escape needs hexadecimal digits", {1, 2}},
      {"'\\x", "this escape needs hexadecimal digits", {1, 2}},
  };
  for (const Case& c : cases) {
    auto tokens = tokenize(c.script);
    ASSERT_FALSE(tokens) << c.script;
    EXPECT_EQ(tokens.error().message, c.message) << c.script;
    EXPECT_EQ(tokens.error().pos, c.pos) << c.script << ": " << tokens.error().message;
  }
}

TEST(Tokenizer, HoldsAtMost65536TokensWithTheEnd) {
  auto full = tokenize(repeat("a\n", 65535));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), kMaxTokens);

  auto over = tokenize(repeat("a\n", 65536));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "the script is longer than 65536 tokens");
  EXPECT_EQ(over.error().pos, (SourcePos{65537, 1}));
}

TEST(Tokenizer, DescribesTokensForMessages) {
  auto tokens = tokenize("while ) 1 'x'");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(describe_token((*tokens)[0]), "`while`");
  EXPECT_EQ(describe_token((*tokens)[1]), "`)`");
  EXPECT_EQ(describe_token((*tokens)[2]), "a number");
  EXPECT_EQ(describe_token((*tokens)[3]), "a string");
  EXPECT_EQ(describe_token((*tokens)[4]), "the end of the script");
}

}  // namespace
}  // namespace kestrova
