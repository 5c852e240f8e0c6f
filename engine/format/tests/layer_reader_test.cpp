#include "engine/format/layer_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

Layer read_one_layer(std::string_view text) {
  const auto r = read_text("[" + std::string(text) + "]", doc_read_layers);
  EXPECT_TRUE(r) << text << ": " << r.error().text();
  if (!r || r->size() != 1) return {};
  return *(*r)[0];
}

std::string layer_fault(std::string_view text) {
  const auto r = read_text(text, [](Cursor& c) { return doc_read_layers(c).size(); });
  return r ? "ok" : r.error().message;
}

TEST(LayerReader, IdAndNameAloneGiveEveryDefault) {
  const Layer l = read_one_layer(R"({"id": 1, "name": "Layer 1"})");
  EXPECT_EQ(l.id, 1u);
  EXPECT_EQ(l.name, "Layer 1");
  EXPECT_EQ(l.kind, LayerKind::Normal);
  EXPECT_EQ(l.parent, std::nullopt);
  EXPECT_TRUE(l.visible);
  EXPECT_FALSE(l.locked);
  EXPECT_FALSE(l.outline);
  EXPECT_EQ(l.color, (Rgba{79.0f / 255.0f, 163.0f / 255.0f, 1.0f, 1.0f}));
  EXPECT_EQ(l.color.r, 0.30980393f);
  EXPECT_EQ(l.color.g, 0.6392157f);
  EXPECT_TRUE(l.onion);
  EXPECT_EQ(l.height, 1);
  EXPECT_TRUE(l.keyframes.empty());
  EXPECT_EQ(l.depth, 0.0f);
  EXPECT_TRUE(l.depth_keys.empty());
  EXPECT_FALSE(l.attached);
  EXPECT_EQ(l.volume, 1.0f);
  EXPECT_FALSE(l.muted);
  EXPECT_FALSE(l.armature);
  EXPECT_EQ(l.mask_mode, MaskMode::coverage);
  EXPECT_EQ(l.opacity, 1.0f);
  EXPECT_EQ(l.rig_parent, std::nullopt);
  EXPECT_FALSE(l.video);
}

TEST(LayerReader, TheArrayFormInDeclarationOrder) {
  const Layer full = read_one_layer(
      R"([5, "L", "Mask", 2, false, true, true, [1, 0, 0, 1], false, 3, [], 4.5,
          [[1, 2]], true, 0.5, true, null, "luminance", 0.25, 9, null])");
  EXPECT_EQ(full.id, 5u);
  EXPECT_EQ(full.name, "L");
  EXPECT_EQ(full.kind, LayerKind::Mask);
  EXPECT_EQ(full.parent, 2u);
  EXPECT_FALSE(full.visible);
  EXPECT_TRUE(full.locked);
  EXPECT_TRUE(full.outline);
  EXPECT_EQ(full.color, (Rgba{1, 0, 0, 1}));
  EXPECT_FALSE(full.onion);
  EXPECT_EQ(full.height, 3);
  EXPECT_EQ(full.depth, 4.5f);
  EXPECT_EQ(full.depth_keys, (std::vector<DepthKey>{{1, 2}}));
  EXPECT_TRUE(full.attached);
  EXPECT_EQ(full.volume, 0.5f);
  EXPECT_TRUE(full.muted);
  EXPECT_EQ(full.mask_mode, MaskMode::luminance);
  EXPECT_EQ(full.opacity, 0.25f);
  EXPECT_EQ(full.rig_parent, 9u);

  const Layer sky = read_one_layer(R"([3, "Sky"])");
  EXPECT_EQ(sky.id, 3u);
  EXPECT_EQ(sky.name, "Sky");
  EXPECT_EQ(sky.kind, LayerKind::Normal);
  EXPECT_TRUE(sky.visible);
  EXPECT_FALSE(sky.locked);
  EXPECT_TRUE(sky.keyframes.empty());
}

TEST(LayerReader, KindsModesAndValuesAsWritten) {
  EXPECT_EQ(read_one_layer(R"({"id": 1, "name": "a", "kind": {"Folder": null}})").kind,
            LayerKind::Folder);
  EXPECT_EQ(read_one_layer(R"({"id": 1, "name": "a", "kind": "Armature"})").kind,
            LayerKind::Armature);
  EXPECT_EQ(read_one_layer(R"({"id": 1, "name": "a", "mask_mode": "alpha"})").mask_mode,
            MaskMode::alpha);
  EXPECT_EQ(read_one_layer(R"({"id": 1, "name": "a", "height": 0})").height, 0);
  EXPECT_EQ(read_one_layer(R"({"id": 1, "name": "a", "parent": null})").parent, std::nullopt);
  EXPECT_EQ(read_one_layer(R"({"id": 1, "name": "a", "opacity": 5, "volume": -1})").opacity, 5.0f);
  const Layer keyed = read_one_layer(
      R"({"id": 1, "name": "a", "depth_keys": [[0, 0], {"depth": 10, "frame": 24}]})");
  EXPECT_EQ(keyed.depth_keys, (std::vector<DepthKey>{{0, 0}, {24, 10}}));
  const Layer unsorted =
      read_one_layer(R"({"id": 1, "name": "a", "depth_keys": [[9, 1], [2, 3], [9, 4]]})");
  EXPECT_EQ(unsorted.depth_keys, (std::vector<DepthKey>{{9, 1}, {2, 3}, {9, 4}}));
}

TEST(LayerReader, RequiredKeysAndParticularMessages) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"([{"name": "x"}])", "missing field `id`"},
      {R"([{"id": 1}])", "missing field `name`"},
      {"[[]]", "invalid length 0, expected struct Layer with 21 elements"},
      {"[[3]]", "invalid length 1, expected struct Layer with 21 elements"},
      {R"([[5, "L", "Normal", null, true, false, false, [1, 0, 0, 1], true, 1, [], 0, [],
           false, 1, false, null, "coverage", 1, null, null, 0]])",
       "trailing characters"},
      {R"([{"id": 1, "name": "a", "kind": "folder"}])",
       "unknown variant `folder`, expected one of `Normal`, `Guide`, `Mask`, `Folder`, `Camera`, "
       "`Armature`"},
      {R"([{"id": 1, "name": "a", "kind": "mask"}])",
       "unknown variant `mask`, expected one of `Normal`, `Guide`, `Mask`, `Folder`, `Camera`, "
       "`Armature`"},
      {R"([{"id": 1, "name": "a", "mask_mode": "Alpha"}])",
       "unknown variant `Alpha`, expected one of `coverage`, `alpha`, `luminance`"},
      {R"([{"id": 1, "name": "a", "height": 256}])", "invalid value: integer `256`, expected u8"},
      {R"([{"id": 1, "name": "a", "height": -1}])", "invalid value: integer `-1`, expected u8"},
      {R"([{"id": -1, "name": "a"}])", "invalid value: integer `-1`, expected u64"},
      {R"([{"id": 1, "name": "a", "visible": null}])", "invalid type: null, expected a boolean"},
      {R"([{"id": 1, "name": "a", "keyframes": [], "keyframes": []}])",
       "duplicate field `keyframes`"},
      {R"([{"id": 1, "name": "a", "depth_keys": [{"depth": 1}]}])", "missing field `frame`"},
      {R"([{"id": 1, "name": "a", "depth_keys": [{"frame": 1}]}])", "missing field `depth`"},
      {R"([{"id": 1, "name": "a", "depth_keys": [{}]}])", "missing field `frame`"},
      {R"([{"id": 1, "name": "a", "depth_keys": [[]]}])",
       "invalid length 0, expected struct DepthKey with 2 elements"},
      {R"([{"id": 1, "name": "a", "depth_keys": [[4]]}])",
       "invalid length 1, expected struct DepthKey with 2 elements"},
      {R"([{"id": 1, "name": "a", "armature": {"bones": []}}])", "ok"},
      {R"([{"id": 1, "name": "a", "armature": null, "video": null}])", "ok"},
      {R"(["layer"])", "invalid type: string \"layer\", expected struct Layer"},
      {"null", "invalid type: null, expected a sequence"},
      {"[]", "ok"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layer_fault(c.text), c.want) << c.text;
}

TEST(LayerReader, EachLayerIsItsOwnSharedRecordInOrder) {
  const auto r =
      read_text(R"([{"id": 1, "name": "a"}, [2, "b"], {"name": "c", "id": 3}])", doc_read_layers);
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*r)[i]->id, i + 1);
    EXPECT_TRUE((*r)[i].unique());
  }
}

TEST(TimelineReader, LayersIsRequiredAndMustBeAList) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"layers": []})", "ok"},
      {"[[]]", "ok"},
      {R"({"layers": [], "future": 1})", "ok"},
      {"{}", "missing field `layers`"},
      {"[]", "invalid length 0, expected struct Timeline with 1 element"},
      {"[[], []]", "trailing characters"},
      {R"({"layers": null})", "invalid type: null, expected a sequence"},
      {R"({"layers": {}})", "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_timeline);
    EXPECT_EQ(r ? "ok" : r.error().message, c.want) << c.text;
  }
}

}  // namespace
}  // namespace kestrova
