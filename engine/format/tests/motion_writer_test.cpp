#include "engine/format/motion_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/motion.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::pretty_text;
using testing_text::without_layout;

std::string motion_text(const Motion& m) {
  return compact_text([&](DocJsonWriter& w) { write_motion(w, m); });
}

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);
const PropertyId kBlur = PropertyId::filter(0, FilterField::blur_x);
const PropertyId kShadowAlpha =
    PropertyId::filter(1, FilterField::color, FilterColor::shadow_color, ColorChannel::alpha);

TEST(MotionWriter, ABareMotionIsItsTargetAlone) {
  Motion m;
  m.target = 42;
  EXPECT_EQ(motion_text(m), R"({"target":42})");
}

TEST(MotionWriter, FilterTracksGoUnderTheirOwnKeyInStoredOrder) {
  struct Case {
    std::vector<PropertyId> properties;
    std::string text;
  };
  const Case cases[] = {
      {{kX, kBlur},
       R"({"target":1,"tracks":[{"property":"x","keys":[]}],)"
       R"("filter_tracks":[{"property":"filter.0.blur_x","keys":[]}]})"},
      {{kShadowAlpha, kBlur},
       R"({"target":1,"filter_tracks":[{"property":"filter.1.shadow_color_alpha","keys":[]},)"
       R"({"property":"filter.0.blur_x","keys":[]}]})"},
      // Interleaved: each list keeps the relative order of its tracks.
      {{kBlur, kAlpha, kShadowAlpha, kX},
       R"({"target":1,"tracks":[{"property":"alpha","keys":[]},{"property":"x","keys":[]}],)"
       R"("filter_tracks":[{"property":"filter.0.blur_x","keys":[]},)"
       R"({"property":"filter.1.shadow_color_alpha","keys":[]}]})"},
  };
  for (const Case& c : cases) {
    Motion m;
    m.target = 1;
    for (PropertyId p : c.properties)
      m.tracks.push_back(Track{p, {}});
    EXPECT_EQ(motion_text(m), c.text);
  }
}

TEST(MotionWriter, KeysCarryAnEaseOnlyWhenItIsNotLinear) {
  Motion m;
  m.target = 7;
  const auto straight = make_shared_record<std::vector<EasePoint>>(
      std::vector<EasePoint>{{{0, 0}, {}, {}, false}, {{1, 1}, {}, {}, false}});
  m.tracks.push_back(Track{kX,
                           {{Easing::preset(EasingKind::Linear), 0, 10},
                            {Easing::preset(EasingKind::QuadIn), 5, -2.5f},
                            {Easing::custom(straight), 9, std::numeric_limits<float>::infinity()},
                            {Easing{}, 12, 0}}});
  Path p;
  p.move_to({0, 0});
  p.cubic_to({10, 0}, {10, 10}, {20, 10});
  m.path = p;
  m.orient = true;
  m.pins = {{4, 1}, {0, 0}};
  m.keep_area = true;
  const std::string expected =
      R"({"target":7,"tracks":[{"property":"x","keys":[{"frame":0,"value":10.0},)"
      R"({"frame":5,"value":-2.5,"ease":"QuadIn"},)"
      R"({"frame":9,"value":0.0,"ease":{"Custom":{"points":[)"
      R"({"at":{"x":0.0,"y":0.0},"in":{"x":0.0,"y":0.0},"out":{"x":0.0,"y":0.0}},)"
      R"({"at":{"x":1.0,"y":1.0},"in":{"x":0.0,"y":0.0},"out":{"x":0.0,"y":0.0}}]}}},)"
      R"({"frame":12,"value":0.0}]}],)"
      R"("path":"M0 0C10 0 10 10 20 10","orient":true,)"
      R"("pins":[{"frame":4,"anchor":1},{"frame":0,"anchor":0}],"keep_area":true})";
  EXPECT_EQ(motion_text(m), expected);
  EXPECT_EQ(without_layout(pretty_text([&](DocJsonWriter& w) { write_motion(w, m); })), expected);
}

}  // namespace
}  // namespace kestrova
