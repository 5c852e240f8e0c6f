#include "base/text_clean.hpp"
#include "libs/xfl/xfl_document.hpp"
#include "libs/xfl/xfl_values.hpp"

namespace kestrova {
namespace {

XflTween tween_of(std::optional<std::string_view> text) {
  if (text == "motion") return XflTween::Motion;
  if (text == "shape") return XflTween::Shape;
  if (text == "motion object") return XflTween::MotionObject;
  return XflTween::NoTween;
}

XflLayerType layer_type_of(std::optional<std::string_view> text) {
  if (!text || *text == "normal") return XflLayerType::Normal;
  if (*text == "folder") return XflLayerType::Folder;
  if (*text == "guide") return XflLayerType::Guide;
  if (*text == "mask") return XflLayerType::Mask;
  return XflLayerType::Other;
}

// The element children of `parent` named `local_name`, at most `limit`.
template <typename Visit>
void each_child(XmlChildren children, std::string_view local_name, std::uint64_t limit,
                Visit visit) {
  std::uint64_t seen = 0;
  for (const XmlNode& child : children) {
    if (seen >= limit) return;
    const XmlElement* e = child.as_element();
    if (!e || xfl_local_name(e->name()) != local_name) continue;
    ++seen;
    visit(*e);
  }
}

const XmlElement* first_in(XmlChildren children, std::string_view local_name) {
  const XmlElement* found = nullptr;
  each_child(children, local_name, 1, [&](const XmlElement& e) { found = &e; });
  return found;
}

}  // namespace

std::expected<XmlDocument, XmlError> xfl_parse_xml(std::span<const std::uint8_t> bytes) {
  return xml_parse_document(bytes, XmlReadOptions::importer());
}

XflFrame xfl_read_frames(const XmlElement& frame) {
  XflFrame out;
  out.index = xfl_u32_value(xfl_attribute(frame, "index"));
  out.duration = xfl_u32_value(xfl_attribute(frame, "duration"));
  const auto label = xfl_attribute(frame, "labelType");
  out.is_comment = label && trim_unicode_space(*label) == "comment";
  out.tween = tween_of(xfl_attribute(frame, "tweenType"));
  return out;
}

XflLayer xfl_layer_fields(const XmlElement& layer) {
  XflLayer out;
  out.parent_layer_index = xfl_u32_value(xfl_attribute(layer, "parentLayerIndex"));
  out.height_multiplier = xfl_u32_value(xfl_attribute(layer, "heightMultiplier"));
  out.visible = xfl_bool_value(xfl_attribute(layer, "visible"));
  out.locked = xfl_bool_value(xfl_attribute(layer, "locked"));
  out.outline = xfl_bool_value(xfl_attribute(layer, "outline"));
  out.layer_type = layer_type_of(xfl_attribute(layer, "layerType"));
  if (const XmlElement* frames = xfl_first_child(layer, "frames")) {
    each_child(frames->children(), "DOMFrame", ~std::uint64_t{0},
               [&](const XmlElement& frame) { out.frames.push_back(xfl_read_frames(frame)); });
  }
  return out;
}

std::vector<XflLayer> xfl_read_layers(XmlChildren timeline_children, std::uint64_t max_layers) {
  std::vector<XflLayer> layers;
  const XmlElement* list = first_in(timeline_children, "layers");
  if (!list) return layers;
  each_child(list->children(), "DOMLayer", max_layers,
             [&](const XmlElement& layer) { layers.push_back(xfl_layer_fields(layer)); });
  return layers;
}

XflTimelineHeader xfl_read_timelines(XmlDocument root, std::uint64_t max_timelines,
                                     std::uint64_t max_layers) {
  const XmlElement& r = root.root();
  std::vector<std::vector<XflLayer>> timelines;
  if (const XmlElement* list = xfl_first_child(r, "timelines")) {
    each_child(list->children(), "DOMTimeline", max_timelines, [&](const XmlElement& timeline) {
      timelines.push_back(xfl_read_layers(timeline.children(), max_layers));
    });
  }
  std::optional<std::vector<XflLayer>> symbol_layers;
  if (const XmlElement* single = xfl_first_child(r, "timeline")) {
    if (const XmlElement* timeline = xfl_first_child(*single, "DOMTimeline")) {
      symbol_layers = xfl_read_layers(timeline->children(), max_layers);
    }
  }
  const auto width = xfl_f32_value(xfl_attribute(r, "width"));
  const auto height = xfl_f32_value(xfl_attribute(r, "height"));
  const auto frame_rate = xfl_f32_value(xfl_attribute(r, "frameRate"));
  const bool background = xfl_attribute(r, "backgroundColor").has_value();
  return XflTimelineHeader{
      std::move(timelines), std::move(symbol_layers), width, height, frame_rate,
      background,           std::move(root)};
}

XflPublishSettings xfl_publish_settings(const XmlElement& root) {
  const XmlElement* profile = nullptr;
  for (const XmlNode& child : root.children()) {
    const XmlElement* e = child.as_element();
    if (!e || xfl_local_name(e->name()) != "flash_profile") continue;
    const auto current = xfl_attribute(*e, "current");
    if (current && trim_unicode_space(*current) == "true") {
      profile = e;
      break;
    }
  }
  if (!profile) profile = xfl_first_child(root, "flash_profile");
  if (!profile) profile = &root;
  const XmlElement* properties = xfl_first_child(*profile, "PublishFlashProperties");
  if (!properties) properties = profile;
  const auto text_of = [&](std::string_view name) -> std::optional<std::string> {
    const XmlElement* e = xfl_first_child(*properties, name);
    if (!e) return std::nullopt;
    const XmlText text = xml_element_text(*e);
    const std::string_view trimmed = trim_unicode_space(text.view());
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
  };
  return {text_of("ActionScriptVersion"), text_of("DocumentClass")};
}

}  // namespace kestrova
