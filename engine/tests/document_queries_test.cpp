#include "engine/session/document_queries.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "geom/cubic_contour.hpp"

namespace kestrova {
namespace {

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration, std::size_t elements = 0) {
  Keyframe kf;
  kf.start = start;
  kf.duration = duration;
  for (std::size_t i = 0; i < elements; ++i)
    kf.elements.push_back(fixture::shape(i + 1));
  return Shared<Keyframe>::make(std::move(kf));
}

Shared<Layer> layer(std::uint64_t id, std::vector<Shared<Keyframe>> keyframes) {
  Layer l;
  l.id = id;
  l.keyframes = std::move(keyframes);
  return Shared<Layer>::make(std::move(l));
}

Shared<Symbol> symbol(std::uint64_t id, SymbolKind kind, std::vector<Shared<Layer>> layers) {
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(s));
}

TEST(DocumentQueriesTest, CountKeyframesBefore) {
  const std::vector<Shared<Keyframe>> kfs = {keyframe(0, 1), keyframe(5, 1), keyframe(10, 1)};
  EXPECT_EQ(count_keyframes_before(kfs, 0, 6), 2u);
  EXPECT_EQ(count_keyframes_before(kfs, 1, 6), 1u);
  EXPECT_EQ(count_keyframes_before(kfs, 0, 0), 0u);
  EXPECT_EQ(count_keyframes_before(kfs, 0, 100), 3u);
  EXPECT_EQ(count_keyframes_before(kfs, 7, 100), 0u);
}

TEST(DocumentQueriesTest, GraphicSymbolLengths) {
  const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  const std::vector<Shared<Symbol>> symbols = {
      symbol(1, SymbolKind::Graphic, {layer(1, {keyframe(0, 1), keyframe(9, 0)})}),
      symbol(2, SymbolKind::Graphic, {layer(1, {keyframe(9, 5)}), layer(2, {keyframe(0, 3)})}),
      symbol(3, SymbolKind::MovieClip, {layer(1, {keyframe(0, 50)})}),
      symbol(4, SymbolKind::Graphic, {}),
      symbol(5, SymbolKind::Graphic, {layer(1, {})}),
      symbol(6, SymbolKind::Graphic, {layer(1, {keyframe(max - 1, 10)})}),
  };
  const auto lengths = graphic_symbol_lengths(symbols);
  EXPECT_EQ(lengths.size(), 5u);
  EXPECT_EQ(lengths.at(1), 10u);
  EXPECT_EQ(lengths.at(2), 14u);
  EXPECT_FALSE(lengths.contains(3));
  EXPECT_EQ(lengths.at(4), 1u);
  EXPECT_EQ(lengths.at(5), 1u);
  EXPECT_EQ(lengths.at(6), max);
}

TEST(DocumentQueriesTest, KeyframeContentCounts) {
  const std::vector<Shared<Layer>> layers = {layer(1, {keyframe(0, 1, 2), keyframe(1, 1, 0)}),
                                             layer(2, {keyframe(0, 1, 3)})};
  EXPECT_EQ(keyframe_content_counts(layers), (KeyframeContentCounts{2, 5}));
  EXPECT_EQ(keyframe_content_counts({}), (KeyframeContentCounts{0, 0}));
}

TEST(DocumentQueriesTest, NameTakenByOther) {
  const auto table = [](std::uint64_t id, const char* name) {
    DataTable t;
    t.id = id;
    t.name = name;
    return Shared<DataTable>::make(std::move(t));
  };
  const std::vector<Shared<DataTable>> tables = {table(1, "Tree"), table(2, "TREE"),
                                                 table(3, "\xc3\x89t\xc3\xa9")};  // Été
  EXPECT_TRUE(name_taken_by_other(tables, 1, "tree"));
  EXPECT_TRUE(name_taken_by_other(tables, 1, "Tree"));
  EXPECT_FALSE(name_taken_by_other({tables.data(), 1}, 1, "TREE"));  // its own name
  EXPECT_TRUE(name_taken_by_other(tables, 1, "\xc3\xa9t\xc3\xa9"));  // été
  EXPECT_FALSE(name_taken_by_other(tables, 1, "Bush"));
}

TEST(DocumentQueriesTest, AllLayersKeyedAt) {
  const std::vector<Shared<Layer>> layers = {layer(1, {keyframe(0, 10), keyframe(10, 1)}),
                                             layer(2, {keyframe(0, 20)})};
  struct Case {
    std::vector<std::uint64_t> ids;
    std::uint32_t frame;
    bool expected;
  };
  const Case cases[] = {
      {{1}, 10, true},     {{1}, 5, false}, {{1, 2}, 0, true},
      {{1, 2}, 10, false}, {{}, 5, true},   {{9}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(all_layers_keyed_at(c.ids, layers, c.frame), c.expected);
  }
}

TEST(DocumentQueriesTest, FolderHasFrameFiles) {
  using Paths = std::vector<std::filesystem::path>;
  struct Case {
    Paths paths;
    const char* ending;
    bool expected;
  };
  const Case cases[] = {
      {{"/out/frames.png"}, ".png", false},
      {{"/out/frame_0001.png"}, ".png", true},
      {{"/out/frame_0001.PNG"}, ".png", false},
      {{"/out/frame_0001.svg"}, ".png", false},
      {{"/out/", "/out/notes.txt", "/out/frame_1.svg"}, ".svg", true},
      {{"/out/frame_"}, "", true},
      {{}, ".png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    EXPECT_EQ(folder_has_frame_files(c.paths, c.ending), c.expected);
  }
}

TEST(DocumentQueriesTest, AnyIdMissing) {
  const std::vector<std::uint64_t> ids = {1, 3};
  EXPECT_FALSE(any_id_missing(ids, {1, 2, 3}));
  EXPECT_TRUE(any_id_missing(ids, {1, 2}));
  EXPECT_TRUE(any_id_missing(ids, {}));
  EXPECT_FALSE(any_id_missing({}, {}));
}

TEST(DocumentQueriesTest, PointNearAnchor) {
  // One segment from (0, 0) to (10, 0) with a control point at (5, 5).
  CubicContour contour;
  contour.start = {0, 0};
  contour.segments = {{{5, 5}, {6, 5}, {10, 0}}};
  const std::vector<std::vector<CubicContour>> outlines = {{contour}};
  struct Case {
    float x, y;
    bool expected;
  };
  const Case cases[] = {
      {10.4f, 0, true},                            // the end, 0.4 away
      {10.41f, 0, false},                          // 0.41 away
      {0, -0.4f, true},                            // the start
      {5, 5, false},                               // a control point does not count
      {1e38f, -1e38f, false}, {-3e38f, 0, false},  // the difference overflows 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(point_near_anchor(outlines, c.x, c.y), c.expected);
  }
  CubicContour far_point;
  far_point.start = {3e38f, 0};
  far_point.segments = {{{0, 0}, {0, 0}, {3e38f, 0}}};
  EXPECT_FALSE(point_near_anchor(std::vector<std::vector<CubicContour>>{{far_point}}, -3e38f, 0));
}

TEST(DocumentQueriesTest, FindByLowercaseName) {
  std::vector<SavedEase> eases(3);
  eases[0].name = "Bounce";
  eases[1].name = "\xc3\x89LAN";  // ÉLAN
  eases[2].name = "bounce";
  EXPECT_EQ(find_by_lowercase_name<SavedEase>(eases, "bounce"), 0u);
  EXPECT_EQ(find_by_lowercase_name<SavedEase>(eases, "\xc3\xa9lan"), 1u);
  EXPECT_EQ(find_by_lowercase_name<SavedEase>(eases, "Bounce"), std::nullopt);
  EXPECT_EQ(find_by_lowercase_name<SavedEase>(eases, "snap"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
