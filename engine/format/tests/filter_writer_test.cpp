#include "engine/format/filter_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::pretty_text;
using testing_text::without_layout;

std::string entry_text(const FilterEntry& e) {
  return compact_text([&](DocJsonWriter& w) { write_filter_entry(w, e); });
}

constexpr const char* kBlack = R"({"r":0.0,"g":0.0,"b":0.0,"a":1.0})";
constexpr const char* kWhite = R"({"r":1.0,"g":1.0,"b":1.0,"a":1.0})";

TEST(FilterWriter, EachKindWritesTypeThenItsParametersInOrder) {
  struct Case {
    Filter filter;
    std::string text;
  };
  GradientGlowFilter glow_ramp;
  glow_ramp.stops = {{0, {1, 1, 1, 0}}, {1, {0, 0, 0, 1}}};
  glow_ramp.quality = 3;
  const std::string head = R"("blur_x":5.0,"blur_y":5.0,"strength":1.0,"quality":1,)";
  const Case cases[] = {
      {BlurFilter{2, 8, 0.5f}, R"({"type":"blur","blur_x":8.0,"blur_y":0.5,"quality":2})"},
      {DropShadowFilter{}, R"({"type":"drop_shadow",)" + head +
                               R"("angle":45.0,"distance":4.0,"color":)" + kBlack +
                               R"(,"inner":false,"knockout":false,"hide_object":false})"},
      {GlowFilter{1, true, false, 5, 5, 1, {1, 0, 0, 1}},
       R"({"type":"glow",)" + head +
           R"("color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"inner":true,"knockout":false})"},
      {BevelFilter{},
       R"({"type":"bevel",)" + head + R"("angle":45.0,"distance":5.0,"shadow_color":)" + kBlack +
           R"(,"highlight_color":)" + kWhite + R"(,"side":"inner","knockout":false})"},
      {glow_ramp, R"({"type":"gradient_glow","blur_x":5.0,"blur_y":5.0,"strength":1.0,"quality":3,)"
                  R"("angle":45.0,"distance":5.0,"stops":[{"offset":0.0,"color":{"r":1.0,"g":1.0,)"
                  R"("b":1.0,"a":0.0}},{"offset":1.0,"color":)" +
                      std::string(kBlack) + R"(}],"side":"outer","knockout":false})"},
      {GradientBevelFilter{1, true, FilterSide::full, 5, 5, 1, 45, 5, {}},
       R"({"type":"gradient_bevel",)" + head +
           R"("angle":45.0,"distance":5.0,"stops":[],"side":"full","knockout":true})"},
      {AdjustColorFilter{-100, 25, 0.5f, 180},
       R"({"type":"adjust_color","brightness":-100.0,"contrast":25.0,"saturation":0.5,"hue":180.0})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry_text({c.filter, true}), c.text);
}

TEST(FilterWriter, OnlyASwitchedOffFilterCarriesEnabledAndNaNIsZero) {
  DropShadowFilter shadow;
  shadow.strength = std::numeric_limits<float>::quiet_NaN();
  const std::string off = entry_text({shadow, false});
  EXPECT_NE(off.find(R"("strength":0.0,)"), std::string::npos) << off;
  EXPECT_TRUE(off.ends_with(R"("hide_object":false,"enabled":false})")) << off;
  EXPECT_EQ(entry_text({BlurFilter{}, true}).find("enabled"), std::string::npos);
}

TEST(FilterWriter, AListKeepsItsOrderInBothLayouts) {
  const std::vector<FilterEntry> list{{AdjustColorFilter{}, true}, {BlurFilter{}, false}};
  const std::string compact = compact_text([&](DocJsonWriter& w) { write_filters(w, list); });
  EXPECT_EQ(
      compact,
      R"([{"type":"adjust_color","brightness":0.0,"contrast":0.0,"saturation":0.0,"hue":0.0},)"
      R"({"type":"blur","blur_x":5.0,"blur_y":5.0,"quality":1,"enabled":false}])");
  EXPECT_EQ(without_layout(pretty_text([&](DocJsonWriter& w) { write_filters(w, list); })),
            compact);
}

}  // namespace
}  // namespace kestrova
