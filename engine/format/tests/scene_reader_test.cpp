#include "engine/format/scene_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

template <class F>
std::string message_of(std::string_view text, F&& read) {
  const auto r = read_text(text, [&](Cursor& c) {
    read(c);
    return 0;
  });
  return r ? "ok" : r.error().message;
}

TEST(StageReader, EveryKeyRequiredNoRangeChecked) {
  const Stage white{1280, 720, 24, {1, 1, 1, 1}};
  EXPECT_EQ(*read_text(R"({"width": 1280, "height": 720, "fps": 24,
                          "background": {"r": 1, "g": 1, "b": 1, "a": 1}})",
                       doc_read_stage),
            white);
  EXPECT_EQ(*read_text("[1280, 720, 24, [1, 1, 1, 1]]", doc_read_stage), white);
  EXPECT_EQ(*read_text("[0, 0, -5, [0, 0, 0, 0]]", doc_read_stage),
            (Stage{0, 0, -5, {0, 0, 0, 0}}));

  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"{}", "missing field `width`"},
      {R"({"width": 1})", "missing field `height`"},
      {R"({"width": 1, "height": 1})", "missing field `fps`"},
      {R"({"width": 1280, "height": 720, "fps": 24})", "missing field `background`"},
      {"[]", "invalid length 0, expected struct Stage with 4 elements"},
      {"[1280, 720]", "invalid length 2, expected struct Stage with 4 elements"},
      {"[1280, 720, 24]", "invalid length 3, expected struct Stage with 4 elements"},
      {R"({"width": 1280, "height": 720, "fps": "24", "background": [1, 1, 1, 1]})",
       "invalid type: string \"24\", expected f32"},
      {R"({"width": 1280.5, "height": 720, "fps": 24, "background": [1, 1, 1, 1]})",
       "invalid type: floating point `1280.5`, expected u32"},
      {R"({"width": 1, "width": 2})", "duplicate field `width`"},
      {"null", "invalid type: null, expected struct Stage"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(message_of(c.text, doc_read_stage), c.want) << c.text;
}

TEST(SceneReader, NameRequiredTimelineAndGuidesDefaulted) {
  const auto scenes = read_text(
      R"([{"name": "Scene 1"}, ["Intro"],
          {"name": "Two", "timeline": {"layers": [{"id": 1, "name": "a"}]},
           "guides": [{"axis": "horizontal", "at": 100}, ["vertical", 50]]}])",
      doc_read_scenes);
  ASSERT_TRUE(scenes) << scenes.error().text();
  ASSERT_EQ(scenes->size(), 3u);
  EXPECT_EQ((*scenes)[0]->name, "Scene 1");
  EXPECT_TRUE((*scenes)[0]->timeline.layers.empty());
  EXPECT_TRUE((*scenes)[0]->guides.empty());
  EXPECT_EQ((*scenes)[1]->name, "Intro");
  EXPECT_TRUE((*scenes)[1]->timeline.layers.empty());
  const Scene& two = *(*scenes)[2];
  ASSERT_EQ(two.timeline.layers.size(), 1u);
  EXPECT_EQ(two.timeline.layers[0]->name, "a");
  EXPECT_EQ(two.guides,
            (std::vector<Guide>{{GuideAxis::horizontal, 100}, {GuideAxis::vertical, 50}}));
  for (const auto& s : *scenes)
    EXPECT_TRUE(s.unique());

  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"[]", "ok"},
      {"null", "invalid type: null, expected a sequence"},
      {R"([{"timeline": {"layers": []}}])", "missing field `name`"},
      {"[[]]", "invalid length 0, expected struct Scene with 3 elements"},
      {R"([3])", "invalid type: integer `3`, expected struct Scene"},
      {R"([{"name": "a", "guides": [{"axis": "Horizontal", "at": 1}]}])",
       "unknown variant `Horizontal`, expected `horizontal` or `vertical`"},
      {R"([{"name": "a", "guides": [{"at": 1}]}])", "missing field `axis`"},
      {R"([{"name": "a", "guides": [{"axis": "vertical"}]}])", "missing field `at`"},
      {R"([{"name": "a", "guides": [[]]}])",
       "invalid length 0, expected struct Guide with 2 elements"},
      {R"([{"name": "a", "guides": [["vertical"]]}])",
       "invalid length 1, expected struct Guide with 2 elements"},
      {R"([{"name": "a", "guides": [{"axis": {"vertical": null}, "at": 1}]}])", "ok"},
      {R"([{"name": "a", "timeline": null}])", "invalid type: null, expected struct Timeline"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(message_of(c.text, doc_read_scenes), c.want) << c.text;
}

TEST(AidsReader, EveryKeyDefaultedInBothForms) {
  const Grid grey_grid{20, 20, {148.0f / 255.0f, 148.0f / 255.0f, 148.0f / 255.0f, 1}, false};
  const Rgba guide_blue{62.0f / 255.0f, 200.0f / 255.0f, 240.0f / 255.0f, 1};
  struct Case {
    std::string_view text;
    Aids want;
  };
  Grid wide = grey_grid;
  wide.spacing_x = 10;
  const Case cases[] = {
      {"{}", {grey_grid, guide_blue}},
      {"[]", {grey_grid, guide_blue}},
      {R"({"grid": {}})", {grey_grid, guide_blue}},
      {R"({"grid": {"spacing_x": 10}})", {wide, guide_blue}},
      {R"([{}, [1, 0, 0, 1]])", {grey_grid, {1, 0, 0, 1}}},
      {R"({"grid": [5, 6, [0, 0, 0, 1], true]})", {{5, 6, {0, 0, 0, 1}, true}, guide_blue}},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_aids);
    ASSERT_TRUE(r) << c.text << ": " << r.error().text();
    EXPECT_EQ(**r, c.want) << c.text;
  }
  EXPECT_EQ(message_of(R"({"grid": null})", doc_read_aids),
            "invalid type: null, expected struct Grid");
  EXPECT_EQ(message_of("null", doc_read_aids), "invalid type: null, expected struct Aids");
  EXPECT_EQ(message_of(R"({"grid": {"over_objects": 1}})", doc_read_aids),
            "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(message_of(R"([{}, [1, 0, 0, 1], 3])", doc_read_aids), "trailing characters");
}

}  // namespace
}  // namespace kestrova
