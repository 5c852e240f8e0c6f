#include "libs/xfl/xfl_document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestrova {
namespace {

XmlDocument parse(const std::string& xml) {
  auto parsed = xfl_parse_xml({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()});
  EXPECT_TRUE(parsed) << xml;
  return std::move(*parsed);
}

XflTimelineHeader timelines(const std::string& xml, std::uint64_t max_timelines = 1000,
                            std::uint64_t max_layers = 5000) {
  return xfl_read_timelines(parse(xml), max_timelines, max_layers);
}

std::string layer_doc(const std::string& layers) {
  return "<DOMDocument><timelines><DOMTimeline><layers>" + layers +
         "</layers></DOMTimeline></timelines></DOMDocument>";
}

XflLayer one_layer(const std::string& layer) {
  const auto header = timelines(layer_doc(layer));
  EXPECT_EQ(header.timelines.size(), 1u);
  EXPECT_EQ(header.timelines[0].size(), 1u);
  return header.timelines.at(0).at(0);
}

XflFrame one_frame(const std::string& attributes) {
  const XflLayer layer =
      one_layer("<DOMLayer><frames><DOMFrame " + attributes + "/></frames></DOMLayer>");
  EXPECT_EQ(layer.frames.size(), 1u);
  return layer.frames.at(0);
}

TEST(XflDocument, RootValues) {
  const auto header =
      timelines("<DOMDocument width=\"550\" height=\" 400 \" backgroundColor=\"#FFF\"/>");
  EXPECT_EQ(header.width, 550.0f);
  EXPECT_EQ(header.height, 400.0f);
  EXPECT_EQ(header.frame_rate, std::nullopt);
  EXPECT_TRUE(header.has_background_color);
  EXPECT_EQ(header.root.root().name(), "DOMDocument");
  for (const char* bad : {"abc", "inf", "NaN", "1e40", "", "5px"}) {
    EXPECT_EQ(timelines(std::string("<DOMDocument width=\"") + bad + "\"/>").width, std::nullopt)
        << bad;
  }
  EXPECT_FALSE(timelines("<DOMDocument/>").has_background_color);
}

TEST(XflDocument, TimelinesAndSymbolLayers) {
  const std::string doc =
      "<DOMDocument><timelines><DOMTimeline><layers><DOMLayer/><DOMLayer/></layers></DOMTimeline>"
      "<DOMTimeline><layers><DOMLayer/></layers></DOMTimeline></timelines>"
      "<timelines><DOMTimeline><layers><DOMLayer/></layers></DOMTimeline></timelines>"
      "<timeline><DOMTimeline><layers><DOMLayer "
      "layerType=\"mask\"/></layers></DOMTimeline></timeline>"
      "</DOMDocument>";
  const auto all = timelines(doc);
  ASSERT_EQ(all.timelines.size(), 2u);
  EXPECT_EQ(all.timelines[0].size(), 2u);
  EXPECT_EQ(all.timelines[1].size(), 1u);
  ASSERT_TRUE(all.symbol_layers);
  EXPECT_EQ(all.symbol_layers->at(0).layer_type, XflLayerType::Mask);

  const auto none = timelines(doc, 0, 5000);
  EXPECT_TRUE(none.timelines.empty());
  EXPECT_TRUE(none.symbol_layers);
  EXPECT_EQ(timelines("<DOMSymbolItem><timeline/></DOMSymbolItem>").symbol_layers, std::nullopt);

  std::string many;
  for (int i = 0; i < 5001; ++i)
    many += "<DOMLayer/>";
  EXPECT_EQ(timelines(layer_doc(many)).timelines[0].size(), 5000u);
}

TEST(XflDocument, LayerFields) {
  struct Case {
    std::string layer;
    XflLayerType type;
    std::optional<bool> visible, locked;
  };
  const Case cases[] = {
      {"<DOMLayer/>", XflLayerType::Normal, std::nullopt, std::nullopt},
      {"<DOMLayer layerType=\"normal\" visible=\"true\" locked=\"false\"/>", XflLayerType::Normal,
       true, false},
      {"<DOMLayer layerType=\"folder\" visible=\"TRUE\"/>", XflLayerType::Folder, false,
       std::nullopt},
      {"<DOMLayer layerType=\"guide\" locked=\" true \"/>", XflLayerType::Guide, std::nullopt,
       true},
      {"<DOMLayer layerType=\"guided\" visible=\"\"/>", XflLayerType::Other, false, std::nullopt},
      {"<DOMLayer layerType=\" mask\"/>", XflLayerType::Other, std::nullopt, std::nullopt},
      {"<x:DOMLayer xmlns:x=\"u\" layerType=\"mask\"/>", XflLayerType::Mask, std::nullopt,
       std::nullopt},
      {"<DOMLayer visible=\"false\" visible=\"true\"/>", XflLayerType::Normal, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const XflLayer layer = one_layer(c.layer);
    EXPECT_EQ(layer.layer_type, c.type) << c.layer;
    EXPECT_EQ(layer.visible, c.visible) << c.layer;
    EXPECT_EQ(layer.locked, c.locked) << c.layer;
  }
  const XflLayer parented =
      one_layer("<DOMLayer parentLayerIndex=\"3\" heightMultiplier=\"+2\" outline=\"true\"/>");
  EXPECT_EQ(parented.parent_layer_index, 3u);
  EXPECT_EQ(parented.height_multiplier, 2u);
  EXPECT_EQ(parented.outline, true);
}

TEST(XflDocument, FrameFields) {
  struct Case {
    std::string index;
    std::optional<std::uint32_t> expected;
  };
  const Case indices[] = {{"+7", 7u},
                          {" 12 ", 12u},
                          {"-1", std::nullopt},
                          {"7.0", std::nullopt},
                          {"", std::nullopt},
                          {"4294967296", std::nullopt},
                          {"4294967295", 4'294'967'295u},
                          {"+", std::nullopt},
                          {"0x1", std::nullopt}};
  for (const Case& c : indices)
    EXPECT_EQ(one_frame("index=\"" + c.index + "\"").index, c.expected) << c.index;

  EXPECT_EQ(one_frame("tweenType=\"motion object\"").tween, XflTween::MotionObject);
  EXPECT_EQ(one_frame("tweenType=\"motion\"").tween, XflTween::Motion);
  EXPECT_EQ(one_frame("tweenType=\"shape\"").tween, XflTween::Shape);
  EXPECT_EQ(one_frame("tweenType=\" shape\"").tween, XflTween::NoTween);
  EXPECT_EQ(one_frame("").tween, XflTween::NoTween);
  EXPECT_TRUE(one_frame("labelType=\" comment \"").is_comment);
  EXPECT_FALSE(one_frame("labelType=\"name\"").is_comment);
  EXPECT_EQ(one_frame("duration=\"5\"").duration, 5u);

  // Only the first "frames" child, and only DOMFrame elements in it.
  const XflLayer layer = one_layer(
      "<DOMLayer><frames><DOMFrame index=\"0\"/>text<other/><a:DOMFrame xmlns:a=\"u\" "
      "index=\"1\"/></frames>"
      "<frames><DOMFrame index=\"9\"/></frames></DOMLayer>");
  ASSERT_EQ(layer.frames.size(), 2u);
  EXPECT_EQ(layer.frames[1].index, 1u);
}

TEST(XflDocument, PublishSettings) {
  const auto settings = [](const std::string& xml) {
    return xfl_publish_settings(parse(xml).root());
  };
  EXPECT_EQ(
      settings("<flash_profiles>"
               "<flash_profile name=\"a\"><PublishFlashProperties><ActionScriptVersion>2"
               "</ActionScriptVersion><DocumentClass>First</DocumentClass></PublishFlashProperties>"
               "</flash_profile>"
               "<flash_profile name=\"b\" current=\" true \"><PublishFlashProperties>"
               "<ActionScriptVersion> 3 </ActionScriptVersion><DocumentClass> </DocumentClass>"
               "</PublishFlashProperties></flash_profile></flash_profiles>"),
      (XflPublishSettings{"3", std::nullopt}));
  EXPECT_EQ(settings("<flash_profiles><flash_profile><PublishFlashProperties><DocumentClass>Main"
                     "</DocumentClass></PublishFlashProperties></flash_profile></flash_profiles>"),
            (XflPublishSettings{std::nullopt, "Main"}));
  EXPECT_EQ(
      settings(
          "<PublishFlashProperties><ActionScriptVersion>3<!-- c -->.0<b/></ActionScriptVersion>"
          "</PublishFlashProperties>"),
      (XflPublishSettings{"3.0", std::nullopt}));
  EXPECT_EQ(settings("<x><ActionScriptVersion>1</ActionScriptVersion></x>"),
            (XflPublishSettings{"1", std::nullopt}));
}

TEST(XflDocument, Colours) {
  using V = std::optional<std::string_view>;
  struct Case {
    V color, alpha;
    XflColor expected;
  };
  const Case cases[] = {
      {"##00ff00", std::nullopt, {0x00FF00, 1.0f}},
      {" #FF9900 ", "0.5", {0xFF9900, 0.5f}},
      {"#80FF9900", " 1.5", {0x80FF9900, 1.0f}},
      {"#12G456", "-0.2", {0, 0.0f}},
      {std::nullopt, "abc", {0, 1.0f}},
      {"#", "NaN", {0, 1.0f}},
      {"#+1f", "inf", {0x1F, 1.0f}},
      {"#1FFFFFFFF", std::nullopt, {0, 1.0f}},
      {"#-1", "0", {0, 0.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xfl_parse_color(c.color, c.alpha), c.expected) << c.color.value_or("none");
  }
}

}  // namespace
}  // namespace kestrova
