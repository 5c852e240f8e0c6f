#include "engine/session/params.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <utility>
#include <variant>

#include "doc/color_ops.hpp"
#include "doc/stroke_ops.hpp"
#include "doc/width_profile.hpp"
#include "engine/session/sip_hash.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();
constexpr float kMaxStyleLength = 10000;
constexpr std::size_t kMaxDashParam = 16;

// The member's value, or null when the map is no object, lacks the member or
// holds null there: all three mean "not given".
const Json* member(const Json& params, std::string_view name) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(name);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

// A number written without fraction or exponent and not negative. Values
// built in code as signed integers count when they are not negative.
std::optional<std::uint64_t> whole_number(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const std::int64_t v = value.get<std::int64_t>();
    if (v >= 0) return static_cast<std::uint64_t>(v);
  }
  return std::nullopt;
}

// The nearest 32-bit float; beyond the float range the value reads as
// infinite (a plain narrowing would be undefined there).
float nearest_f32(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) {
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(v);
}

std::unexpected<CommandError> refuse(std::string_view name, std::string_view what) {
  return std::unexpected(param_must_be(name, what));
}

std::unexpected<CommandError> refuse_sentence(std::string sentence) {
  return std::unexpected(CommandError::bad_param(std::move(sentence)));
}

constexpr std::string_view kProfileWhat =
    "a profile name (uniform, taper_both, taper_start, taper_end, bulge, pinch) or a list of "
    "[t, left, right] width points";

// One width point in either of its forms; none when the form is wrong.
std::optional<std::array<double, 3>> width_point_numbers(const Json& value) {
  if (value.is_array()) {
    if (value.size() < 3) return std::nullopt;
    std::array<double, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
      if (!value[i].is_number()) return std::nullopt;
      out[i] = value[i].get<double>();
    }
    return out;
  }
  if (value.is_object()) {
    static constexpr std::array<std::string_view, 3> kKeys = {"t", "left", "right"};
    std::array<double, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
      const auto it = value.find(kKeys[i]);
      if (it == value.end() || !it->is_number()) return std::nullopt;
      out[i] = it->get<double>();
    }
    return out;
  }
  return std::nullopt;
}

bool within(float v, float lo, float hi) {
  return std::isfinite(v) && v >= lo && v <= hi;
}

// The `dash` member's lengths; none when the member is not given.
CommandExpected<std::optional<std::vector<float>>> dash_pattern_param(const Json& params) {
  const Json* value = member(params, "dash");
  if (!value) return std::nullopt;
  if (!value->is_array()) return refuse("dash", "a list of [on, off, ..] lengths");
  if (value->empty() || value->size() > kMaxDashParam) {
    return refuse("dash", "a list of 1 to 16 lengths");
  }
  std::vector<float> lengths;
  lengths.reserve(value->size());
  for (const Json& item : *value) {
    const float v = item.is_number() ? nearest_f32(item.get<double>()) : -1.0f;
    if (!within(v, 0, kMaxStyleLength)) return refuse("dash", "lengths in 0..=10000");
    lengths.push_back(v);
  }
  return lengths;
}

}  // namespace

CommandError param_must_be(std::string_view name, std::string_view what) {
  std::string text = "param '";
  text += name;
  text += "' must be ";
  text += what;
  return CommandError::bad_param(std::move(text));
}

CommandExpected<std::optional<float>> param_f32(const Json& params, std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  if (!value->is_number()) return refuse(name, "a number");
  const double v = value->get<double>();
  // Written so that NaN fails too.
  if (!(std::fabs(v) <= kMaxParamMagnitude)) {
    return refuse(name, "a finite number within ±10,000,000");
  }
  return static_cast<float>(v);
}

CommandExpected<float> require_f32(const Json& params, std::string_view name) {
  auto value = param_f32(params, name);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return refuse(name, "given (a number)");
  return **value;
}

CommandExpected<std::optional<std::uint32_t>> param_u32(const Json& params, std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  const std::optional<std::uint64_t> v = whole_number(*value);
  if (!v) return refuse(name, "a non-negative integer");
  if (*v > kMaxU32) return refuse(name, "an integer below 4,294,967,296");
  return static_cast<std::uint32_t>(*v);
}

CommandExpected<std::optional<std::uint64_t>> param_index(const Json& params,
                                                          std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  const std::optional<std::uint64_t> v = whole_number(*value);
  if (!v) return refuse(name, "a non-negative integer");
  return *v;
}

CommandExpected<std::optional<std::string_view>> param_string(const Json& params,
                                                              std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) return refuse(name, "a string");
  return std::string_view(value->get_ref<const std::string&>());
}

CommandExpected<std::string_view> require_string(const Json& params, std::string_view name) {
  auto value = param_string(params, name);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return refuse(name, "given (a string)");
  return **value;
}

CommandExpected<std::optional<bool>> param_bool(const Json& params, std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) return refuse(name, "true or false");
  return value->get<bool>();
}

CommandExpected<std::optional<Rgba>> param_color(const Json& params, std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) return refuse(name, "a string");
  const std::optional<Rgba> color = parse_hex_color(value->get_ref<const std::string&>());
  if (!color) return refuse(name, "a colour like \"#ff8800\"");
  return *color;
}

CommandExpected<std::optional<std::vector<std::uint64_t>>> param_id_list(const Json& params,
                                                                         std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  if (!value->is_array()) return refuse(name, "a list of integer ids");
  // The length is checked first so an oversized list is never walked.
  if (value->size() > kMaxParamIds) return refuse(name, "a list of at most 100,000 ids");
  std::vector<std::uint64_t> ids;
  ids.reserve(value->size());
  for (const Json& item : *value) {
    const std::optional<std::uint64_t> id = whole_number(item);
    if (!id) return refuse(name, "a list of integer ids");
    ids.push_back(*id);
  }
  return ids;
}

CommandExpected<std::optional<WidthProfile>> param_width_profile(const Json& params,
                                                                 std::string_view name) {
  const Json* value = member(params, name);
  if (!value) return std::nullopt;
  if (value->is_string()) {
    const std::optional<std::uint8_t> code =
        width_profile_from_name(value->get_ref<const std::string&>());
    if (!code) return refuse(name, kProfileWhat);
    // The uniform preset is the null profile.
    return width_profile_preset(*code);
  }
  if (!value->is_array()) return refuse(name, kProfileWhat);
  if (value->size() > kMaxWidthPoints) return refuse(name, "at most 64 width points");
  std::vector<WidthPoint> points;
  points.reserve(value->size());
  for (const Json& item : *value) {
    const std::optional<std::array<double, 3>> numbers = width_point_numbers(item);
    if (!numbers) return refuse(name, kProfileWhat);
    const WidthPoint point{nearest_f32((*numbers)[0]), nearest_f32((*numbers)[1]),
                           nearest_f32((*numbers)[2])};
    if (!within(point.t, 0, 1) || !within(point.left, 0, 16) || !within(point.right, 0, 16)) {
      return refuse(name, "width points with t in 0..=1 and widths in 0..=16");
    }
    points.push_back(point);
  }
  return width_profile_normalized(points);
}

CommandExpected<std::optional<StrokeStyle>> param_stroke_style(const Json& params,
                                                               const StrokeStyle& base,
                                                               float width) {
  static constexpr std::array<std::string_view, 7> kMembers = {
      "cap", "join", "miter", "style", "dash", "dash_offset", "dot_spacing"};
  if (std::none_of(kMembers.begin(), kMembers.end(),
                   [&](std::string_view m) { return member(params, m) != nullptr; })) {
    return std::nullopt;
  }

  StrokeStyle out = base;

  if (const Json* cap = member(params, "cap")) {
    if (!cap->is_string()) return refuse("cap", "a string");
    const std::optional<LineCap> parsed = stroke_cap_from_name(cap->get_ref<const std::string&>());
    if (!parsed) return refuse("cap", "none, round or square");
    out.cap = *parsed;
  }
  if (const Json* join = member(params, "join")) {
    if (!join->is_string()) return refuse("join", "a string");
    const std::optional<LineJoin> parsed =
        stroke_join_from_name(join->get_ref<const std::string&>());
    if (!parsed) return refuse("join", "miter, round or bevel");
    out.join = *parsed;
  }

  const auto miter = param_f32(params, "miter");
  if (!miter) return std::unexpected(miter.error());
  if (*miter) {
    if (!(**miter >= 1 && **miter <= 100)) return refuse("miter", "a miter limit in 1..=100");
    out.miter_limit = **miter;
  }

  auto pattern = dash_pattern_param(params);
  if (!pattern) return std::unexpected(std::move(pattern.error()));

  const auto offset = param_f32(params, "dash_offset");
  if (!offset) return std::unexpected(offset.error());
  if (*offset && std::fabs(**offset) > kMaxStyleLength) {
    return refuse("dash_offset", "in -10000..=10000");
  }

  const auto spacing = param_f32(params, "dot_spacing");
  if (!spacing) return std::unexpected(spacing.error());
  if (*spacing && (**spacing < 0 || **spacing > kMaxStyleLength)) {
    return refuse("dot_spacing", "in 0..=10000");
  }

  const auto style = param_string(params, "style");
  if (!style) return std::unexpected(style.error());
  std::optional<DashKind> kind;
  if (*style) {
    kind = dash_kind_from_name(**style);
    if (!kind) return refuse("style", "solid, dashed or dotted");
  } else if (*pattern || *offset) {
    kind = DashKind::dashed;
  } else if (*spacing) {
    kind = DashKind::dotted;
  } else {
    kind = dash_kind(base.dash);
  }

  const float w = std::isfinite(width) ? std::clamp(width, 0.0f, kMaxStyleLength) : 1.0f;
  const auto* base_dashed = std::get_if<DashedDash>(&base.dash);
  const auto* base_dotted = std::get_if<DottedDash>(&base.dash);

  switch (*kind) {
    case DashKind::solid:
      out.dash = SolidDash{};
      break;
    case DashKind::dotted: {
      const float gap = *spacing      ? **spacing
                        : base_dotted ? base_dotted->spacing
                                      : std::max(w, 2.0f);
      out.dash = dash_normalized(DottedDash{gap});
      break;
    }
    case DashKind::dashed: {
      DashedDash dashed;
      if (*pattern) {
        dashed.lengths = Shared<std::vector<float>>::make(std::move(**pattern));
      } else if (base_dashed) {
        dashed.lengths = base_dashed->lengths;
      } else {
        dashed.lengths = Shared<std::vector<float>>::make(
            std::vector<float>{std::max(3 * w, 2.0f), std::max(2 * w, 2.0f)});
      }
      dashed.offset = *offset ? **offset : base_dashed ? base_dashed->offset : 0.0f;
      out.dash = dash_normalized(dashed);
      if (!std::holds_alternative<DashedDash>(out.dash)) {
        return refuse_sentence(
            "param 'dash' must be a pattern with a gap (some off length above 0)");
      }
      break;
    }
  }
  return stroke_style_sanitized(out);
}

std::optional<std::uint8_t> find_kind_from_name(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kNames = {
      "text", "label",  "layer_name", "instance_name", "script", "font",
      "fill", "stroke", "text_color", "instance",      "sound",  "bitmap"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> trace_corner_mode_from_name(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kNames = {"many", "normal", "few"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

namespace {

// Fixed keys: the same key on every run and every platform.
constexpr std::uint64_t kOnionKey0 = 0x6b657374726f7661ULL;
constexpr std::uint64_t kOnionKey1 = 0x6f6e696f6e736b6eULL;

void hash_color(HashInput& h, const Rgba& c) {
  h.u64(4);
  for (float f : {c.r, c.g, c.b, c.a})
    h.f32(f);
}

}  // namespace

std::uint64_t render_cache_key(const OnionSkinSettings& settings) {
  HashInput h;
  h.bytes.reserve(72);
  h.u8(settings.on ? 1 : 0);
  h.u8(settings.edit_multiple ? 1 : 0);
  h.u64(static_cast<std::uint64_t>(settings.marker_mode));
  h.u32(settings.marker_first);
  h.u32(settings.marker_second);
  h.u8(settings.tint ? 1 : 0);
  h.u8(settings.fade ? 1 : 0);
  h.u8(settings.outlines ? 1 : 0);
  h.u8(settings.keyframes_only ? 1 : 0);
  hash_color(h, settings.before_color);
  hash_color(h, settings.after_color);
  return sip_hash13(h.bytes, kOnionKey0, kOnionKey1);
}

}  // namespace kestrova
