#include "base/base64.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {
namespace {

using ByteList = std::vector<std::uint8_t>;

ByteList bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// An encoder written apart from the one under test: one group at a time,
// so the decoder is checked against text it did not make.
std::string reference_encode(const ByteList& bytes) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (left > 1) v |= std::uint32_t{bytes[i + 1]} << 8;
    if (left > 2) v |= bytes[i + 2];
    text += alphabet[(v >> 18) & 63];
    text += alphabet[(v >> 12) & 63];
    text += left > 1 ? alphabet[(v >> 6) & 63] : '=';
    text += left > 2 ? alphabet[v & 63] : '=';
  }
  return text;
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  const Case cases[] = {
      // The test vectors of the Base64 standard.
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"\xff\xfe\xfd", "//79"},
      {std::string_view("\xff\xfe\xfd\x00", 4), "//79AA=="},
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const Case& c : cases) {
    const ByteList bytes = bytes_of(c.bytes);
    EXPECT_EQ(base64_encode(bytes), c.text);
    EXPECT_EQ(base64_decode(c.text), bytes) << c.text;
  }
}

TEST(Base64, AppendKeepsWhatTheStringHeld) {
  std::string out = "\"";
  append_base64(out, bytes_of("fo"));
  append_base64(out, bytes_of(""));
  append_base64(out, bytes_of("foobar"));
  EXPECT_EQ(out, "\"Zm8=Zm9vYmFy");
}

TEST(Base64, DecodeSkipsWhiteSpaceAndRefusesBadText) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> bytes;
  };
  const Case cases[] = {
      // White space: tab, line feed, form feed, carriage return and space.
      {"", ""},
      {"\r\n", ""},
      {" \n\t\r\f", ""},
      {"YW\r\nJj", "abc"},
      {" Y W J j\t\f", "abc"},
      {"Q Q\n= =", "A"},
      {"QUJDRE VGR0g=", "ABCDEFGH"},
      {"YW\vJj", std::nullopt},  // a vertical tab is not white space here
      {"QQ==\v", std::nullopt},
      // Padding: any group may be padded, so joined pieces decode joined.
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"YQ==YQ==", "aa"},
      {"QQ==QQ==", "AA"},
      {"QR==", "A"},  // bits past the byte are ignored
      {"====", std::nullopt},
      {"Y===", std::nullopt},
      {"Q===", std::nullopt},
      {"YW=j", std::nullopt},  // "=" before a digit
      {"Q=Q=", std::nullopt},
      {"=QUJ", std::nullopt},
      {"QQ=", std::nullopt},
      // Lengths that are not a multiple of four once white space is gone.
      {"QQ", std::nullopt},
      {"QUJ", std::nullopt},
      {"QUJDR", std::nullopt},
      {"YWJjZ", std::nullopt},
      {"QUJD QQ", std::nullopt},
      // Characters outside the alphabet, the URL-safe ones included.
      {"YW*j", std::nullopt},
      {"-_8=", std::nullopt},
      {"QUJD\x80QQ==", std::nullopt},
      {std::string_view("QU\0D", 4), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ByteList> got = base64_decode(c.text);
    if (!c.bytes) {
      EXPECT_FALSE(got.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, bytes_of(*c.bytes)) << c.text;
  }
}

TEST(Base64, EveryLengthRoundTripsThroughTheFastGroupsAndTheTail) {
  ByteList bytes;
  for (int n = 0; n < 300; ++n) {
    bytes.push_back(static_cast<std::uint8_t>(n * 37 + 11));
    const std::string text = reference_encode(bytes);
    ASSERT_EQ(base64_encode(bytes), text) << n;
    ASSERT_EQ(base64_decode(text), bytes) << n;
  }
}

TEST(Base64, LongRandomBytesRoundTripWithAndWithoutLineBreaks) {
  std::mt19937 rng(20240611);
  for (const std::size_t size :
       {std::size_t{1} << 16, (std::size_t{1} << 20) + 1, (std::size_t{1} << 20) + 2}) {
    ByteList bytes(size);
    for (std::uint8_t& b : bytes)
      b = static_cast<std::uint8_t>(rng());
    const std::string text = base64_encode(bytes);
    ASSERT_EQ(text, reference_encode(bytes)) << size;
    ASSERT_EQ(base64_decode(text), bytes) << size;

    // Broken into lines of 76 as mail does, with CR LF.
    std::string wrapped;
    for (std::size_t i = 0; i < text.size(); i += 76)
      wrapped.append(text, i, 76).append("\r\n");
    ASSERT_EQ(base64_decode(wrapped), bytes) << size;

    // One bad character anywhere spoils the whole text.
    std::string spoiled = text;
    spoiled[rng() % spoiled.size()] = '*';
    EXPECT_FALSE(base64_decode(spoiled).has_value()) << size;
  }
}

}  // namespace
}  // namespace kestrova
