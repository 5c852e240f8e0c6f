#pragma once
// The timeline skeleton of XFL document files (DOMDocument.xml, symbol
// files), two publish settings and colour attributes. Everything here is
// total: a missing or malformed attribute reads as absent, a missing child
// as an empty list. Shapes, instances, text and media are the import's.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libs/xml/xml_reader.hpp"
#include "libs/xml/xml_tree.hpp"

namespace kestrova {

// Parses one XML file of an XFL document with the importers' options.
std::expected<XmlDocument, XmlError> xfl_parse_xml(std::span<const std::uint8_t> bytes);

enum class XflTween : std::uint8_t { Motion, Shape, MotionObject, NoTween };

struct XflFrame {
  std::optional<std::uint32_t> index;
  std::optional<std::uint32_t> duration;
  bool is_comment = false;
  XflTween tween = XflTween::NoTween;
  bool operator==(const XflFrame&) const = default;
};

enum class XflLayerType : std::uint8_t { Normal, Folder, Guide, Mask, Other };

struct XflLayer {
  std::vector<XflFrame> frames;
  std::optional<std::uint32_t> parent_layer_index;
  std::optional<std::uint32_t> height_multiplier;
  std::optional<bool> visible;
  std::optional<bool> locked;
  std::optional<bool> outline;
  XflLayerType layer_type = XflLayerType::Normal;
  bool operator==(const XflLayer&) const = default;
};

struct XflTimelineHeader {
  std::vector<std::vector<XflLayer>> timelines;        // documents: each DOMTimeline's layers
  std::optional<std::vector<XflLayer>> symbol_layers;  // symbol files
  std::optional<float> width;
  std::optional<float> height;
  std::optional<float> frame_rate;
  bool has_background_color = false;
  XmlDocument root;  // handed back for the import's own reading
};

// The root's size, frame rate and timelines: at most `max_timelines`
// DOMTimeline elements, at most `max_layers` layers in each.
XflTimelineHeader xfl_read_timelines(XmlDocument root, std::uint64_t max_timelines,
                                     std::uint64_t max_layers);

// The DOMLayer elements of the first "layers" child among a DOMTimeline's
// children, at most `max_layers`.
std::vector<XflLayer> xfl_read_layers(XmlChildren timeline_children, std::uint64_t max_layers);
XflLayer xfl_layer_fields(const XmlElement& layer);
// One DOMFrame.
XflFrame xfl_read_frames(const XmlElement& frame);

struct XflPublishSettings {
  std::optional<std::string> action_script_version;
  std::optional<std::string> document_class;
  bool operator==(const XflPublishSettings&) const = default;
};
XflPublishSettings xfl_publish_settings(const XmlElement& root);

struct XflColor {
  std::uint32_t color = 0;  // six digits give 0x00RRGGBB, eight all 32 bits
  float alpha = 1.0f;
  bool operator==(const XflColor&) const = default;
};
XflColor xfl_parse_color(std::optional<std::string_view> color,
                         std::optional<std::string_view> alpha);

// Element names compare by their local part (after the last ':'); of an
// attribute written twice the last one counts.
std::string_view xfl_local_name(std::string_view name);
const XmlElement* xfl_first_child(const XmlElement& element, std::string_view local_name);
std::optional<std::string_view> xfl_attribute(const XmlElement& element, std::string_view name);

}  // namespace kestrova
