#include "engine/prefs/param_json.hpp"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/text_clean.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 3> kSideNames{"inner", "outer", "full"};
constexpr std::array<std::string_view, 10> kOpNames{
    "stop",       "play",       "goto_and_play", "goto_and_stop", "next_frame",
    "prev_frame", "next_scene", "prev_scene",    "trace",         "set_property",
};
constexpr std::array<std::string_view, 7> kPropertyNames{"x",        "y",       "alpha",  "visible",
                                                         "rotation", "scale_x", "scale_y"};

Json colour_value(const Rgba& c) {
  Json out = Json::object();
  out["r"] = json_f32(c.r);
  out["g"] = json_f32(c.g);
  out["b"] = json_f32(c.b);
  out["a"] = json_f32(c.a);
  return out;
}

struct ActionFields {
  Json& out;
  void operator()(const StopAction& a) { json_entry_target(out, a.target); }
  void operator()(const PlayAction& a) { json_entry_target(out, a.target); }
  void operator()(const NextFrameAction& a) { json_entry_target(out, a.target); }
  void operator()(const PrevFrameAction& a) { json_entry_target(out, a.target); }
  void operator()(const GotoAndPlayAction& a) { go_to(a.target, a.frame, a.scene); }
  void operator()(const GotoAndStopAction& a) { go_to(a.target, a.frame, a.scene); }
  void operator()(const NextSceneAction&) {}
  void operator()(const PrevSceneAction&) {}
  void operator()(const TraceAction& a) { json_entry_text(out, "message", a.message); }
  void operator()(const SetPropertyAction& a) {
    json_entry_target(out, a.target);
    json_entry_text(out, "property", kPropertyNames[static_cast<std::size_t>(a.property) % 7]);
    out["value"] = json_f64(a.value);
  }
  void go_to(const std::string& target, const FrameRef& frame,
             const std::optional<std::string>& scene) {
    json_entry_target(out, target);
    json_entry_frame(out, frame);
    if (scene) json_entry_scene(out, *scene);
  }
};

}  // namespace

void json_entry_text(Json& map, std::string_view key, std::string_view text) {
  map[std::string(key)] = std::string(text);
}

void json_entry_bool(Json& map, std::string_view key, bool flag) {
  map[std::string(key)] = flag;
}

void json_entry_u32(Json& map, std::string_view key, std::uint32_t v) {
  map[std::string(key)] = v;
}

void json_entry_f32(Json& map, std::string_view key, float v) {
  map[std::string(key)] = json_f32(v);
}

void colour_json(Json& map, std::string_view key, const Rgba& c) {
  map[std::string(key)] = colour_value(c);
}

void gradient_stop_json(Json& map, std::span<const GradientStop> stops) {
  Json list = Json::array();
  for (const GradientStop& s : stops) {
    Json stop = Json::object();
    stop["offset"] = json_f32(s.offset);
    stop["color"] = colour_value(s.color);
    list.push_back(std::move(stop));
  }
  map["stops"] = std::move(list);
}

void json_entry_side(Json& map, FilterSide side) {
  map["side"] = std::string(kSideNames[static_cast<std::size_t>(side) % 3]);
}

void json_entry_quality(Json& map, std::uint8_t quality) {
  map["quality"] = quality;
}

void json_entry_range(Json& map, const FrameRange& range) {
  Json r = Json::object();
  if (range.from) r["from"] = *range.from;
  if (range.to) r["to"] = *range.to;
  map["range"] = std::move(r);
}

void json_entry_frame(Json& map, const FrameRef& frame) {
  if (const auto* n = std::get_if<std::uint32_t>(&frame)) {
    map["frame"] = *n;
  } else {
    map["frame"] = std::get<std::string>(frame);
  }
}

void json_entry_scene(Json& map, std::string_view scene) {
  json_entry_text(map, "scene", scene);
}

void json_entry_target(Json& map, std::string_view target) {
  // "this" and an empty target both mean the step's own timeline.
  const std::string_view trimmed = trim_unicode_space(target);
  if (trimmed.empty() || trimmed == "this") return;
  json_entry_text(map, "target", target);
}

Json action_to_json(const Action& action) {
  Json out = Json::object();
  out["op"] = std::string(kOpNames[action.index()]);
  std::visit(ActionFields{out}, action);
  return out;
}

bool selection_has_openable_element(std::span<const Element* const> elements) {
  for (const Element* e : elements) {
    if (!e) continue;
    switch (e->kind_index()) {
      case ElementKindIndex::Symbol:
      case ElementKindIndex::Group:
        return true;
      case ElementKindIndex::Shape: {
        const Shape& s = std::get<Shape>(e->kind);
        if (!s.merge && !s.warp) return true;
        break;
      }
      default:
        break;
    }
  }
  return false;
}

bool transform_differs(std::span<const float> a, std::span<const float> b) {
  constexpr float kTolerance = 1e-6f;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs(a[i] - b[i]) > kTolerance) return true;
  }
  return false;
}

}  // namespace kestrova
