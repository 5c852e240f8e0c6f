#include "engine/commands/preset_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <variant>

namespace kestrova {
namespace {

TEST(PresetNamesTest, CleanPresetName) {
  struct Case {
    std::string name;
    std::optional<std::string> expected;
  };
  std::string long_name;
  for (int i = 0; i < 70; ++i)
    long_name += "\xc3\xa9";  // é, two bytes each
  std::string first_64;
  for (int i = 0; i < 64; ++i)
    first_64 += "\xc3\xa9";
  const Case cases[] = {
      {"  Soft  ", "Soft"},
      {"Soft\tRound", "Soft Round"},
      {std::string("a\0b", 3), "a b"},
      {"\x7f"
       "Blur\xc2\x85",
       "Blur"},  // DEL and NEL become spaces, then trimmed
      {"\x01\x02\x1f", std::nullopt},
      {"", std::nullopt},
      {"\xe3\x80\x80"
       "Wide\xe3\x80\x80",
       "Wide"},  // ideographic spaces trimmed
      {long_name, first_64},
      // Cut at 64 characters, then trimmed again.
      {std::string(63, 'a') + " b", std::string(63, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clean_preset_name(c.name), c.expected);
  }
}

TEST(PresetNamesTest, SamePresetName) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Soft", " soft ", true},
      {"\xc3\x89"
       "cole",
       "\xc3\xa9"
       "cole",
       true},                                                          // École, école
      {"\xce\xa3\xce\x91\xce\xa3", "\xcf\x83\xce\xb1\xcf\x82", true},  // ΣΑΣ, σας (final sigma)
      {"Soft", "Soft 2", false},
      {"a b", "ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(same_preset_name(c.a, c.b), c.same);
  }
}

TEST(PresetNamesTest, SanitizeFilterPreset) {
  FilterPreset only_controls{"\x01\x02", {}};
  EXPECT_FALSE(sanitize_filter_preset(only_controls));

  FilterPreset many{" Glow set ", {}};
  for (int i = 0; i < 20; ++i) {
    BlurFilter blur;
    blur.blur_x = 1000;  // beyond the kind's limit: resolved on the way in
    many.filters.push_back({Filter{blur}, i % 2 == 0});
  }
  const std::optional<FilterPreset> out = sanitize_filter_preset(many);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->name, "Glow set");
  ASSERT_EQ(out->filters.size(), kFilterPresetMaxFilters);
  for (std::size_t i = 0; i < out->filters.size(); ++i) {
    EXPECT_EQ(out->filters[i].enabled, i % 2 == 0);
    EXPECT_EQ(std::get<BlurFilter>(out->filters[i].filter).blur_x, 255);  // the blur limit
  }
}

}  // namespace
}  // namespace kestrova
