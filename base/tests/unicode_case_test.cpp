#include "base/unicode_case.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(UnicodeLower, FullLowerCasingInTheRootLocale) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"DejaVu Sans", "dejavu sans"},
      {"ÄÖÜ", "äöü"},
      // One character becomes two: I with dot above keeps its dot.
      {"\u0130", "i\u0307"},
      // Final sigma takes its word-final form.
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
      // The root locale, not Turkish: I lower-cases to a dotted i.
      {"I", "i"},
      {"\u65E5\u672C", "\u65E5\u672C"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unicode_lower(c.in), c.out) << c.in;
}

TEST(UnicodeLower, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(unicode_lower("A\xFF"), "a\uFFFD");
}

}  // namespace
}  // namespace kestrova
