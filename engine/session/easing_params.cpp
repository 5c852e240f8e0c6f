#include "engine/session/easing_params.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/text_clean.hpp"
#include "doc/custom_ease.hpp"
#include "doc/document.hpp"
#include "doc/ease_names.hpp"
#include "doc/ease_points.hpp"
#include "doc/item_names.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kSavedForm = R"({"saved": name})";
constexpr std::string_view kPluginForm =
    R"({"plugin": an ease plug-in's id, "ease": one of its eases (see ease.list)})";
constexpr std::string_view kPresetForm =
    "a preset name: Linear, Smooth, or a family (Quad, Cubic, Quart, Quint, Sine, Back, Circ, "
    "Bounce, Elastic) with In, Out or InOut, e.g. BackOut";
constexpr std::string_view kClassicForm = R"({"classic": -100..100})";
constexpr std::string_view kCustomForm =
    R"({"custom": {"points": [{"at": {"x", "y"}, "in": {..}, "out": {..}, "smooth"}, ..]}} or )"
    R"({"custom": [[x, y], ..]} (3n + 1 points))";
constexpr std::string_view kSampledForm =
    R"({"sampled": {"name", "plugin", "ease", "values": [0, …, 1]}} (as ease.info gives a )"
    R"(plug-in's ease))";
constexpr std::string_view kGeneralForm =
    R"(an easing name, {"classic": n}, {"bezier": [x1, y1, x2, y2]}, {"custom": …}, )"
    R"({"saved": name} or {"plugin": id, "ease": id})";

// Saved ease names listed in the not-found message.
constexpr std::size_t kListedSavedEases = 20;

std::unexpected<CommandError> refuse(std::string_view name, std::string_view what) {
  return std::unexpected(param_must_be(name, what));
}

// The member's value when the map is an object and has it; null counts as
// not given, as for every parameter.
const Json* given(const Json& params, std::string_view name) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(name);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

// Inside an ease object a member is there when its key is, whatever it holds.
const Json* field(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The nearest 32-bit float; beyond the float range the value reads as
// infinite, which the sanitising steps then deal with.
float to_f32(const Json& number) {
  const double v = number.get<double>();
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) {
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(v);
}

// Clamping the wide value first gives the same float as converting first:
// the bounds are exact floats and rounding keeps order.
float clamped_f32(const Json& number, double lo, double hi) {
  return static_cast<float>(std::clamp(number.get<double>(), lo, hi));
}

std::optional<Vec2> ease_vec(const Json& value) {
  if (value.is_array()) {
    if (value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return std::nullopt;
    return Vec2{to_f32(value[0]), to_f32(value[1])};
  }
  if (value.is_object()) {
    const Json* x = field(value, "x");
    const Json* y = field(value, "y");
    if (!x || !y || !x->is_number() || !y->is_number()) return std::nullopt;
    return Vec2{to_f32(*x), to_f32(*y)};
  }
  return std::nullopt;
}

// A handle or flag that may be left out; null reads as left out.
bool optional_vec(const Json* value, Vec2& out) {
  if (!value || value->is_null()) return true;
  const auto v = ease_vec(*value);
  if (!v) return false;
  out = *v;
  return true;
}

bool optional_flag(const Json* value, bool& out) {
  if (!value || value->is_null()) return true;
  if (!value->is_boolean()) return false;
  out = value->get<bool>();
  return true;
}

std::optional<EasePoint> ease_point(const Json& value) {
  EasePoint point;
  const Json* at = nullptr;
  const Json* in = nullptr;
  const Json* out = nullptr;
  const Json* smooth = nullptr;
  if (value.is_object()) {
    at = field(value, "at");
    in = field(value, "in");
    out = field(value, "out");
    smooth = field(value, "smooth");
  } else if (value.is_array()) {
    if (value.empty() || value.size() > 4) return std::nullopt;
    at = &value[0];
    if (value.size() > 1) in = &value[1];
    if (value.size() > 2) out = &value[2];
    if (value.size() > 3) smooth = &value[3];
  } else {
    return std::nullopt;
  }
  if (!at) return std::nullopt;
  const auto anchor = ease_vec(*at);
  if (!anchor) return std::nullopt;
  point.at = *anchor;
  if (!optional_vec(in, point.in) || !optional_vec(out, point.out) ||
      !optional_flag(smooth, point.smooth)) {
    return std::nullopt;
  }
  return point;
}

std::optional<std::vector<EasePoint>> custom_points(const Json& value) {
  if (value.is_object()) {
    const Json* points = field(value, "points");
    if (!points || !points->is_array() || points->size() > kMaxEaseParamPoints) {
      return std::nullopt;
    }
    std::vector<EasePoint> read;
    read.reserve(points->size());
    for (const Json& item : *points) {
      auto point = ease_point(item);
      if (!point) return std::nullopt;
      read.push_back(*point);
    }
    return ease_points_sanitized(std::move(read));
  }
  if (value.is_array()) {
    const std::size_t n = value.size();
    if (n > kMaxEaseParamPairs || n < 4 || n % 3 != 1) return std::nullopt;
    std::vector<Vec2> flat;
    flat.reserve(n);
    for (const Json& item : value) {
      if (!item.is_array()) return std::nullopt;
      auto v = ease_vec(item);
      if (!v) return std::nullopt;
      flat.push_back(*v);
    }
    return ease_points_from_floats(flat);
  }
  return std::nullopt;
}

std::string joined(const std::vector<std::string_view>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

Json point_json(Vec2 v) {
  Json out = Json::object();
  out["x"] = json_f32(v.x);
  out["y"] = json_f32(v.y);
  return out;
}

}  // namespace

CommandExpected<std::optional<Easing>> resolve_easing_param(
    const Engine& engine, const Json& params, std::string_view name,
    std::span<const EasePluginInfo> plugins) {
  const Json* value = given(params, name);
  if (value && value->is_object()) {
    if (const Json* saved = field(*value, "saved")) {
      if (!saved->is_string()) return refuse(name, kSavedForm);
      auto ease = saved_ease_by_name(engine.document, saved->get_ref<const std::string&>());
      if (!ease) return std::unexpected(std::move(ease.error()));
      return std::optional<Easing>(std::move(*ease));
    }
    if (const Json* plugin = field(*value, "plugin")) {
      const Json* ease = field(*value, "ease");
      if (!plugin->is_string() || !ease || !ease->is_string()) return refuse(name, kPluginForm);
      auto found = resolve_plugin_ease(plugins, plugin->get_ref<const std::string&>(),
                                       ease->get_ref<const std::string&>());
      if (!found) return std::unexpected(std::move(found.error()));
      return std::optional<Easing>(std::move(*found));
    }
  }
  return param_easing(params, name);
}

CommandExpected<std::optional<Easing>> param_easing(const Json& params, std::string_view name) {
  const Json* value = given(params, name);
  if (!value) return std::nullopt;

  if (value->is_string()) {
    auto ease = parse_easing_text(value->get_ref<const std::string&>());
    if (!ease) return refuse(name, kPresetForm);
    return ease;
  }
  if (!value->is_object()) return refuse(name, kGeneralForm);

  if (const Json* classic = field(*value, "classic")) {
    if (!classic->is_number()) return refuse(name, kClassicForm);
    return Easing::classic(clamped_f32(*classic, -100, 100));
  }
  if (const Json* bezier = field(*value, "bezier")) {
    // A malformed list is not refused here: the later forms still get a look.
    if (bezier->is_array() && bezier->size() == 4 &&
        std::all_of(bezier->begin(), bezier->end(), [](const Json& v) { return v.is_number(); })) {
      const Json& b = *bezier;
      return Easing::cubic_bezier(clamped_f32(b[0], 0, 1), clamped_f32(b[1], -5, 5),
                                  clamped_f32(b[2], 0, 1), clamped_f32(b[3], -5, 5));
    }
  }
  if (const Json* custom = field(*value, "custom")) {
    auto points = custom_points(*custom);
    if (!points) return refuse(name, kCustomForm);
    return Easing::custom(Shared<std::vector<EasePoint>>::make(std::move(*points)));
  }
  if (const Json* sampled = field(*value, "sampled")) {
    auto ease = parse_sampled_ease(*sampled);
    if (!ease) return refuse(name, kSampledForm);
    return ease;
  }
  return refuse(name, kGeneralForm);
}

CommandExpected<Easing> saved_ease_by_name(const Document& document, std::string_view name) {
  const std::string key = fold_name_case(trim_unicode_space(name));
  static const std::vector<SavedEase> kNone;
  const std::vector<SavedEase>& saved = document.eases ? *document.eases : kNone;
  for (const SavedEase& entry : saved) {
    if (fold_name_case(entry.name) == key) return entry.ease;
  }

  std::string text = "no ease is saved as '";
  text += name;
  if (saved.empty()) {
    text += "' (save one with ease.save)";
  } else {
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < saved.size() && i < kListedSavedEases; ++i) {
      names.push_back(saved[i].name);
    }
    text += "' (saved: " + joined(names) + ")";
  }
  return std::unexpected(CommandError::failed(std::move(text)));
}

CommandExpected<Easing> resolve_plugin_ease(std::span<const EasePluginInfo> plugins,
                                            std::string_view plugin_id, std::string_view ease) {
  const auto plugin = std::find_if(plugins.begin(), plugins.end(),
                                   [&](const EasePluginInfo& p) { return p.id == plugin_id; });
  if (plugin == plugins.end() || !plugin->is_ease) {
    std::string text = "no ease plug-in “";
    text += plugin_id;
    text += "” is installed (see ease.list)";
    return std::unexpected(CommandError::failed(std::move(text)));
  }

  const std::string wanted = fold_name_case(trim_unicode_space(ease));
  for (const EasePluginEase& entry : plugin->eases) {
    if (entry.id == ease || fold_name_case(entry.name) == wanted) {
      return Easing::from_samples(Shared<SampledEase>::make(
          plugin_ease_curve(entry.name, plugin->id, entry.id, entry.samples)));
    }
  }

  std::vector<std::string_view> ids;
  ids.reserve(plugin->eases.size());
  for (const EasePluginEase& entry : plugin->eases)
    ids.push_back(entry.id);
  std::string text = plugin->name;
  text += " has no ease '";
  text += ease;
  text += "' (it has " + joined(ids) + ")";
  return std::unexpected(CommandError::failed(std::move(text)));
}

std::optional<Easing> parse_sampled_ease(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json* values = field(value, "values");
  if (!values || !values->is_array() || values->size() > kMaxEaseParamSamples) return std::nullopt;
  std::vector<float> samples;
  samples.reserve(values->size());
  for (const Json& v : *values) {
    if (!v.is_number()) return std::nullopt;
    samples.push_back(to_f32(v));
  }
  const auto text = [&](std::string_view key) -> std::string_view {
    const Json* member = field(value, key);
    if (!member || !member->is_string()) return {};
    return member->get_ref<const std::string&>();
  };
  return Easing::from_samples(Shared<SampledEase>::make(
      plugin_ease_curve(text("name"), text("plugin"), text("ease"), samples)));
}

Json easing_to_json(const Easing& easing) {
  if (const auto preset = ease_preset_name(easing)) return Json(std::string(*preset));

  Json out = Json::object();
  switch (easing.kind) {
    case EasingKind::Classic:
      out["classic"] = json_f32(easing.params[0]);
      return out;
    case EasingKind::CubicBezier: {
      Json list = Json::array();
      for (const float v : easing.params)
        list.push_back(json_f32(v));
      out["bezier"] = std::move(list);
      return out;
    }
    case EasingKind::Custom: {
      Json points = Json::array();
      if (easing.points) {
        for (const EasePoint& p : *easing.points) {
          Json point = Json::object();
          point["at"] = point_json(p.at);
          point["in"] = point_json(p.in);
          point["out"] = point_json(p.out);
          point["smooth"] = p.smooth;
          points.push_back(std::move(point));
        }
      }
      out["custom"]["points"] = std::move(points);
      return out;
    }
    case EasingKind::Sampled: {
      static const SampledEase kEmpty;
      const SampledEase& s = easing.sampled ? *easing.sampled : kEmpty;
      Json values = Json::array();
      for (const float v : s.values)
        values.push_back(json_f32(v));
      Json body = Json::object();
      body["ease"] = s.ease;
      body["name"] = s.name;
      body["plugin"] = s.plugin;
      body["values"] = std::move(values);
      out["sampled"] = std::move(body);
      return out;
    }
    default:
      // Every other kind is a preset and has a name.
      return Json("Linear");
  }
}

}  // namespace kestrova
