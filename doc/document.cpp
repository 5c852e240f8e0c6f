#include "doc/document.hpp"

#include <unicode/uchar.h>
#include <cmath>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

Swatch solid_swatch(float r, float g, float b) {
  return {"", SwatchSolid{{r, g, b, 1}}};
}

std::vector<GradientStop> stops255(std::initializer_list<std::pair<float, Rgba>> list) {
  std::vector<GradientStop> out;
  for (const auto& [offset, color] : list)
    out.push_back({offset, color});
  return out;
}

bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool is_class_start(char32_t c) {
  return c == U'_' || c == U'$' ||
         (c < 0x80 ? is_ascii_letter(c)
                   : u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC));
}

bool is_class_continue(char32_t c) {
  if (is_class_start(c)) return true;
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

std::vector<Swatch> default_swatches() {
  std::vector<Swatch> s = {
      solid_swatch(0, 0, 0),          solid_swatch(0.2f, 0.2f, 0.2f),
      solid_swatch(0.4f, 0.4f, 0.4f), solid_swatch(0.6f, 0.6f, 0.6f),
      solid_swatch(0.8f, 0.8f, 0.8f), solid_swatch(1, 1, 1),
      solid_swatch(1, 0, 0),          solid_swatch(0, 1, 0),
      solid_swatch(0, 0, 1),          solid_swatch(1, 1, 0),
      solid_swatch(0, 1, 1),          solid_swatch(1, 0, 1),
  };
  const auto linear = [](std::vector<GradientStop> stops) {
    return SwatchPaint{SwatchLinear{std::move(stops), Spread::pad, false}};
  };
  const auto radial = [](std::vector<GradientStop> stops) {
    return SwatchPaint{SwatchRadial{std::move(stops), Spread::pad, false, 0}};
  };
  s.push_back(
      {"Black to white", linear(stops255({{0, rgb255(0, 0, 0)}, {1, rgb255(255, 255, 255)}}))});
  s.push_back(
      {"White to black", radial(stops255({{0, rgb255(255, 255, 255)}, {1, rgb255(0, 0, 0)}}))});
  s.push_back({"Red ball", radial(stops255({{0, rgb255(255, 128, 128)}, {1, rgb255(153, 0, 0)}}))});
  s.push_back(
      {"Green ball", radial(stops255({{0, rgb255(128, 255, 128)}, {1, rgb255(0, 102, 0)}}))});
  s.push_back(
      {"Blue ball", radial(stops255({{0, rgb255(128, 176, 255)}, {1, rgb255(0, 0, 153)}}))});
  s.push_back({"Spectrum", linear(stops255({{0, rgb255(255, 0, 0)},
                                            {0.2f, rgb255(255, 255, 0)},
                                            {0.4f, rgb255(0, 255, 0)},
                                            {0.6f, rgb255(0, 255, 255)},
                                            {0.8f, rgb255(0, 0, 255)},
                                            {1, rgb255(255, 0, 255)}}))});
  s.push_back({"Gold", linear(stops255({{0, rgb255(255, 242, 168)},
                                        {0.5f, rgb255(212, 160, 23)},
                                        {1, rgb255(122, 82, 0)}}))});
  return s;
}

Layer layer_new(std::uint64_t id, std::string name) {
  Layer layer;
  layer.id = id;
  layer.name = std::move(name);
  layer.keyframes.push_back(Shared<Keyframe>::make());
  return layer;
}

Group new_group_content(std::uint64_t layer_id, std::vector<Shared<Element>> elements) {
  Layer layer = layer_new(layer_id, "Layer 1");
  layer.keyframes[0].make_mut().elements = std::move(elements);
  Group group;
  group.members.layers.push_back(Shared<Layer>::make(std::move(layer)));
  return group;
}

Document new_document() {
  Document doc;
  Scene scene;
  scene.name = "Scene 1";
  scene.timeline.layers.push_back(Shared<Layer>::make(layer_new(1, "Layer 1")));
  doc.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  doc.library_tree = Shared<LibraryTree>::make();
  doc.publish = Shared<PublishProfile>::make(default_publish_profile());
  doc.swatches = Shared<std::vector<Swatch>>::make(default_swatches());
  doc.aids = Shared<Aids>::make();
  doc.eases = Shared<std::vector<SavedEase>>::make();
  doc.data = Shared<DataSet>::make();
  doc.next_id = 2;
  return doc;
}

Document document_from_body(DocumentBody body) {
  Document doc = std::move(body.document);
  if (body.legacy_timeline) {
    Scene scene;
    scene.name = "Scene 1";
    scene.timeline = std::move(*body.legacy_timeline);
    doc.scenes.insert(doc.scenes.begin(), Shared<Scene>::make(std::move(scene)));
  }
  return doc;
}

std::optional<std::uint64_t> take_next_id(Document& doc) {
  const std::uint64_t id = doc.next_id == 0 ? 1 : doc.next_id;
  if (id == kIdsExhausted) return std::nullopt;
  doc.next_id = id + 1;
  return id;
}

bool is_class_name(std::string_view text) {
  if (text.empty() || !utf8_is_valid(text) || utf8_count(text) > 256) return false;
  bool segment_start = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8_decode(text, pos);
    if (c == U'.') {
      if (segment_start) return false;  // empty segment
      segment_start = true;
      continue;
    }
    if (segment_start ? !is_class_start(c) : !is_class_continue(c)) return false;
    segment_start = false;
  }
  return !segment_start;
}

std::optional<std::string> linkage_check(const Linkage& linkage) {
  if (!is_class_name(linkage.class_name)) {
    return "\u201C" + linkage.class_name +
           "\u201D isn't a class name: letters, digits, _ and $ joined by dots, at most 256 "
           "characters";
  }
  if (!linkage.base.empty() && !is_class_name(linkage.base)) {
    return "\u201C" + linkage.base + "\u201D isn't a class name";
  }
  return std::nullopt;
}

std::optional<std::string> check_scale_grid(const ScaleGrid& g) {
  for (float v : {g.left, g.right, g.top, g.bottom}) {
    if (!std::isfinite(v) || std::fabs(v) > 1'000'000.0f) {
      return std::string("9-slice guides must be numbers within \u00B11000000");
    }
  }
  if (g.left > g.right)
    return std::string("the left 9-slice guide must not be right of the right one");
  if (g.top > g.bottom)
    return std::string("the top 9-slice guide must not be below the bottom one");
  return std::nullopt;
}

}  // namespace kestrova
