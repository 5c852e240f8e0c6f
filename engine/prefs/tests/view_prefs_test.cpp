#include "engine/prefs/view_prefs.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/format/doc_json_writer.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

std::optional<OnionPrefs> onion(std::string_view json) {
  auto r = read_text(json, [](Cursor& c) { return onion_prefs_deserialize(c); });
  return r ? std::optional(*r) : std::nullopt;
}

std::optional<ViewAids> aids(std::string_view json) {
  auto r = read_text(json, [](Cursor& c) { return view_aids_deserialize(c); });
  return r ? std::optional(*r) : std::nullopt;
}

TEST(OnionPrefsRead, Cases) {
  struct Case {
    const char* json;
    bool reads;
    std::function<bool(const OnionPrefs&)> check;
  };
  const Case cases[] = {
      {"{}", true, [](const OnionPrefs& o) { return o == OnionPrefs{}; }},
      {"[]", true, [](const OnionPrefs& o) { return o == OnionPrefs{}; }},
      {R"({"past": null})", true, [](const OnionPrefs& o) { return !o.past; }},
      {R"({"past": [255, 0, 0]})", true,
       [](const OnionPrefs& o) {
         return o.past == Rgb8{255, 0, 0};
       }},
      {R"({"before": 7, "other": [1, {}]})", true,
       [](const OnionPrefs& o) { return o.before == 7; }},
      {R"([1, 2, true])", true, [](const OnionPrefs& o) { return o.after == 2 && o.all; }},
      {R"({"past": [255, 0]})", false, nullptr},
      {R"({"past": [256, 0, 0]})", false, nullptr},
      {R"({"past": [1.5, 0, 0]})", false, nullptr},
      {R"({"before": -1})", false, nullptr},
      {R"({"before": 2.0})", false, nullptr},
      {R"({"tint": 1})", false, nullptr},
      {R"({"all": true, "all": false})", false, nullptr},
      {R"([0,0,false,false,false,false,false,false,null,null,1])", false, nullptr},
      {"null", false, nullptr},
  };
  for (const Case& c : cases) {
    const auto o = onion(c.json);
    ASSERT_EQ(o.has_value(), c.reads) << c.json;
    if (c.check) {
      EXPECT_TRUE(c.check(*o)) << c.json;
    }
  }
}

TEST(ViewAidsRead, Cases) {
  struct Case {
    const char* json;
    bool reads;
    std::function<bool(const ViewAids&)> check;
  };
  const Case cases[] = {
      {R"({"rulers": true})", true,
       [](const ViewAids& a) {
         return a.rulers && a.show_guides && a.snap_guides && !a.snap_grid;
       }},
      {R"({"grid_accuracy": {"distant": null}})", true,
       [](const ViewAids& a) { return a.grid_accuracy == SnapAccuracy::distant; }},
      {R"({"guide_accuracy": "always"})", true,
       [](const ViewAids& a) { return a.guide_accuracy == SnapAccuracy::always; }},
      {R"({"grid_accuracy": "Normal"})", false, nullptr},
      {R"({"grid_accuracy": {"close": 1}})", false, nullptr},
      {R"({"snap_pixels": "yes"})", false, nullptr},
  };
  for (const Case& c : cases) {
    const auto a = aids(c.json);
    ASSERT_EQ(a.has_value(), c.reads) << c.json;
    if (c.check) {
      EXPECT_TRUE(c.check(*a)) << c.json;
    }
  }
}

TEST(ViewPrefsWrite, WrittenRecordsReadBackEqual) {
  OnionPrefs o;
  o.before = 999;
  o.future = Rgb8{1, 2, 3};
  o.keyframes_only = true;
  ViewAids a;
  a.guide_accuracy = SnapAccuracy::always;
  a.hide_edges = true;
  DocJsonWriter w(JsonLayout::pretty);
  write_onion_prefs(w, o);
  EXPECT_NE(w.text().find("\"future\": [\n    1,\n    2,\n    3\n  ]"), std::string::npos)
      << w.text();
  EXPECT_EQ(onion(w.text()), o);
  DocJsonWriter w2(JsonLayout::compact);
  write_view_aids(w2, a);
  EXPECT_EQ(aids(w2.text()), a);
}

}  // namespace
}  // namespace kestrova
