#include "engine/format/ease_reader.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "doc/custom_ease.hpp"
#include "doc/ease_points.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kBezier = "tuple variant Easing::CubicBezier";

struct CustomEaseFile {
  std::vector<EasePoint> points;
};

constexpr RecordSpec<CustomEaseFile, 1> kCustomSpec{
    "struct CustomEaseFile",
    {{
        field<&CustomEaseFile::points, doc_read_ease_points>("points"),
    }},
};

constexpr RecordSpec<SampledEase, 4> kSampledSpec{
    "struct SampledEaseFile",
    {{
        field<&SampledEase::name>("name"),
        field<&SampledEase::plugin>("plugin"),
        field<&SampledEase::ease>("ease"),
        field<&SampledEase::values, doc_read_sampled_values>("values"),
    }},
};

constexpr RecordSpec<EasePoint, 4> kEasePointSpec{
    "struct EasePoint",
    {{
        field<&EasePoint::at>("at", kRequired),
        field<&EasePoint::in>("in"),
        field<&EasePoint::out>("out"),
        field<&EasePoint::smooth>("smooth"),
    }},
};

constexpr RecordSpec<SavedEase, 2> kSavedEaseSpec{
    "struct SavedEase",
    {{
        field<&SavedEase::name>("name", kRequired),
        field<&SavedEase::ease, doc_read_easing>("ease", kRequired),
    }},
};

Easing read_bezier(Cursor& c) {
  std::array<float, 4> v{};
  c.open_list(kBezier);
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!c.next_element()) {
      c.close_array();
      c.fail(invalid_length(i, with_elements(kBezier, v.size())));
    }
    v[i] = doc_json_read_f32(c);
  }
  c.close_record_array(v.size());
  return Easing::cubic_bezier(v[0], v[1], v[2], v[3]);
}

}  // namespace

Easing doc_read_easing(Cursor& c) {
  const VariantTag tag = c.open_variant(kEasingNames);
  const auto kind = static_cast<EasingKind>(tag.index);
  const bool carries = kind == EasingKind::Classic || kind == EasingKind::CubicBezier ||
                       kind == EasingKind::Custom || kind == EasingKind::Sampled;
  if (carries && !tag.with_value) {
    c.fail(kind == EasingKind::CubicBezier
               ? "invalid type: unit variant, expected tuple variant"
               : "invalid type: unit variant, expected newtype variant");
  }
  Easing out;
  switch (kind) {
    case EasingKind::Classic:
      out = Easing::classic(doc_json_read_f32(c));
      break;
    case EasingKind::CubicBezier:
      out = read_bezier(c);
      break;
    case EasingKind::Custom: {
      CustomEaseFile file;
      read_record<kCustomSpec>(c, file);
      out = Easing::custom(
          Shared<std::vector<EasePoint>>::make(ease_points_sanitized(std::move(file.points))));
      break;
    }
    case EasingKind::Sampled: {
      SampledEase file;
      read_record<kSampledSpec>(c, file);
      out = Easing::from_samples(Shared<SampledEase>::make(plugin_ease_from_file(file)));
      break;
    }
    default:
      if (tag.with_value) c.read_unit();
      out = Easing::preset(kind);
      break;
  }
  c.close_variant(tag);
  return out;
}

std::vector<EasePoint> doc_read_ease_points(Cursor& c) {
  return read_record_list<kEasePointSpec>(c);
}

std::vector<float> doc_read_sampled_values(Cursor& c) {
  std::vector<float> values;
  read_list(c, [&](Cursor& c2) { values.push_back(doc_json_read_f32(c2)); });
  return values;
}

std::vector<SavedEase> doc_read_saved_ease(Cursor& c) {
  return read_record_list<kSavedEaseSpec>(c);
}

std::expected<Vec2, ReadError> doc_read_vec2_value(const Json& value) {
  return read_json_value(value, doc_read_vec2);
}

}  // namespace kestrova
