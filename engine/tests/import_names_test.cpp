#include "engine/commands/import_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {
namespace {

TEST(PropertySuffix, NamesThePropertyByItsLabel) {
  EXPECT_EQ(property_suffix(PropertyId::element(ElementProperty::rotation)), " of Rotation");
  EXPECT_EQ(property_suffix(std::nullopt), "");
}

TEST(NameFallbacks, ReplaceBadBytesCutAndFallBack) {
  const std::string long_name(200, 'a');
  const std::string cut_at_128(128, 'a');
  const std::string bad = "a\xFF";
  const std::string repaired = "a\xEF\xBF\xBD";
  using Fn = std::string (*)(std::optional<std::string_view>);
  struct Case {
    const char* what;
    Fn fn;
    std::optional<std::string_view> input;
    std::string expected;
  };
  const Case cases[] = {
      {"import none", import_item_name, std::nullopt, "Imported"},
      {"import long", import_item_name, long_name, cut_at_128},
      {"import bad", import_item_name, bad, repaired},
      {"import empty", import_item_name, "", ""},
      {"frame none", frame_base_name, std::nullopt, "frame"},
      {"frame long", frame_base_name, long_name, long_name},
      {"frame bad", frame_base_name, bad, repaired},
      {"text none", text_or_empty, std::nullopt, ""},
      {"text bad", text_or_empty, bad, repaired},
      {"table slash", table_name_from_text, "a/b", "a-b"},
      {"table none", table_name_from_text, std::nullopt, ""},
      {"table long", table_name_from_text, long_name, cut_at_128},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fn(c.input), c.expected) << c.what;
}

TEST(NameFallbacks, CutCountsCharactersNotBytes) {
  std::string name;
  for (int i = 0; i < 130; ++i)
    name += "\xC3\xA9";  // é, two bytes
  EXPECT_EQ(import_item_name(name).size(), 256u);
}

TEST(QuotedOrDisplay, QuotesTheTextOrShowsTheAlternative) {
  EXPECT_EQ(quoted_or_display("tree", "#ff0000"), "'tree'");
  EXPECT_EQ(quoted_or_display("", "#ff0000"), "''");
  EXPECT_EQ(quoted_or_display(std::nullopt, "#ff0000"), "#ff0000");
}

}  // namespace
}  // namespace kestrova
