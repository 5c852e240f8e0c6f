#include "engine/format/filter_reader.hpp"

#include <array>
#include <string>
#include <utility>

#include "doc/filter_params.hpp"
#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/paint_reader.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 10> kDropShadowFields{
    "blur_x",   "blur_y", "strength", "quality",  "angle",
    "distance", "color",  "inner",    "knockout", "hide_object",
};

FilterSide read_side(Cursor& c) {
  return static_cast<FilterSide>(doc_read_unit_variant(c, kBevelSideNames));
}

// The kinds' keys in their declaration order; every key is defaulted, the
// record starting from its kind's defaults.
constexpr RecordSpec<BlurFilter, 3> kBlurSpec{
    "struct BlurFilter",
    {{
        field<&BlurFilter::blur_x>("blur_x"),
        field<&BlurFilter::blur_y>("blur_y"),
        field<&BlurFilter::quality>("quality"),
    }},
};

constexpr RecordSpec<DropShadowFilter, 10> kDropShadowSpec{
    "struct DropShadowFilter",
    {{
        field<&DropShadowFilter::blur_x>("blur_x"),
        field<&DropShadowFilter::blur_y>("blur_y"),
        field<&DropShadowFilter::strength>("strength"),
        field<&DropShadowFilter::quality>("quality"),
        field<&DropShadowFilter::angle>("angle"),
        field<&DropShadowFilter::distance>("distance"),
        field<&DropShadowFilter::color>("color"),
        field<&DropShadowFilter::inner>("inner"),
        field<&DropShadowFilter::knockout>("knockout"),
        field<&DropShadowFilter::hide_object>("hide_object"),
    }},
};

constexpr RecordSpec<GlowFilter, 7> kGlowSpec{
    "struct GlowFilter",
    {{
        field<&GlowFilter::blur_x>("blur_x"),
        field<&GlowFilter::blur_y>("blur_y"),
        field<&GlowFilter::strength>("strength"),
        field<&GlowFilter::quality>("quality"),
        field<&GlowFilter::color>("color"),
        field<&GlowFilter::inner>("inner"),
        field<&GlowFilter::knockout>("knockout"),
    }},
};

constexpr RecordSpec<BevelFilter, 10> kBevelSpec{
    "struct BevelFilter",
    {{
        field<&BevelFilter::blur_x>("blur_x"),
        field<&BevelFilter::blur_y>("blur_y"),
        field<&BevelFilter::strength>("strength"),
        field<&BevelFilter::quality>("quality"),
        field<&BevelFilter::angle>("angle"),
        field<&BevelFilter::distance>("distance"),
        field<&BevelFilter::shadow_color>("shadow_color"),
        field<&BevelFilter::highlight_color>("highlight_color"),
        field<&BevelFilter::side, read_side>("side"),
        field<&BevelFilter::knockout>("knockout"),
    }},
};

template <class T>
constexpr RecordSpec<T, 9> gradient_spec(std::string_view expecting) {
  return {expecting,
          {{
              field<&T::blur_x>("blur_x"),
              field<&T::blur_y>("blur_y"),
              field<&T::strength>("strength"),
              field<&T::quality>("quality"),
              field<&T::angle>("angle"),
              field<&T::distance>("distance"),
              field<&T::stops, doc_read_gradient_stops>("stops"),
              field<&T::side, read_side>("side"),
              field<&T::knockout>("knockout"),
          }}};
}
constexpr auto kGradientGlowSpec = gradient_spec<GradientGlowFilter>("struct GradientGlowFilter");
constexpr auto kGradientBevelSpec =
    gradient_spec<GradientBevelFilter>("struct GradientBevelFilter");

constexpr RecordSpec<AdjustColorFilter, 4> kAdjustColorSpec{
    "struct AdjustColorFilter",
    {{
        field<&AdjustColorFilter::brightness>("brightness"),
        field<&AdjustColorFilter::contrast>("contrast"),
        field<&AdjustColorFilter::saturation>("saturation"),
        field<&AdjustColorFilter::hue>("hue"),
    }},
};

constexpr std::string_view kVariantIndex = "variant index 0 <= i < 7";

[[noreturn]] void fail(std::string message) {
  throw FormatError{std::move(message)};
}

// The kind named by `type`: a name, or the kind's index.
FilterKind filter_kind(const Content& tag) {
  switch (tag.kind) {
    case Content::Kind::string:
      for (std::size_t i = 0; i < kFilterKindNames.size(); ++i) {
        if (same_key(kFilterKindNames[i], tag.text)) return static_cast<FilterKind>(i);
      }
      fail(unknown_variant(tag.text, kFilterKindNames));
    case Content::Kind::unsigned_int:
      if (tag.u < kFilterKindNames.size()) return static_cast<FilterKind>(tag.u);
      fail(invalid_value_integer(std::to_string(tag.u), kVariantIndex));
    case Content::Kind::big_int:
      if (tag.text.starts_with('-')) break;
      fail(invalid_value_integer(tag.text, kVariantIndex));
    default:
      break;
  }
  fail(invalid_type(describe_content(tag), "variant identifier"));
}

template <const auto& spec, class F>
Filter read_kind(const Content& fields, F filter) {
  Cursor c(fields);
  read_record<spec>(c, filter);
  return filter;
}

}  // namespace

Filter doc_content_read_filter(const Content& fields) {
  const Content* tag = nullptr;
  for (const ContentEntry& e : fields.map) {
    if (e.key != "type") continue;
    if (tag) fail(duplicate_field("type"));
    tag = &e.value;
  }
  if (!tag) fail(missing_field("type"));
  // `type` itself is no key of any kind, so the kind's reader passes over it.
  switch (filter_kind(*tag)) {
    case FilterKind::blur:
      return read_kind<kBlurSpec>(fields, BlurFilter{});
    case FilterKind::drop_shadow:
      return read_kind<kDropShadowSpec>(fields, DropShadowFilter{});
    case FilterKind::glow: {
      GlowFilter glow;
      glow.color = Rgba{0, 0, 0, 1};  // a stored glow without a colour is black
      return read_kind<kGlowSpec>(fields, glow);
    }
    case FilterKind::bevel:
      return read_kind<kBevelSpec>(fields, BevelFilter{});
    case FilterKind::gradient_glow: {
      GradientGlowFilter f;
      f.stops.assign(kGradientGlowDefaultStops.begin(), kGradientGlowDefaultStops.end());
      return read_kind<kGradientGlowSpec>(fields, std::move(f));
    }
    case FilterKind::gradient_bevel: {
      GradientBevelFilter f;
      f.stops.assign(kGradientBevelDefaultStops.begin(), kGradientBevelDefaultStops.end());
      return read_kind<kGradientBevelSpec>(fields, std::move(f));
    }
    case FilterKind::adjust_color:
      break;
  }
  return read_kind<kAdjustColorSpec>(fields, AdjustColorFilter{});
}

std::size_t doc_match_drop_shadow_field(std::string_view name) {
  for (std::size_t i = 0; i < kDropShadowFields.size(); ++i) {
    if (same_key(kDropShadowFields[i], name)) return i;
  }
  return kDropShadowFields.size();
}

std::vector<FilterEntry> doc_read_filter_entries(Cursor& c) {
  std::vector<FilterEntry> entries;
  Content fields;
  fields.kind = Content::Kind::map;
  read_list(c, [&](Cursor& c2) {
    if (c2.peek_kind() != ValueKind::object) c2.fail_invalid_type("struct FilterEntry");
    c2.open_record("struct FilterEntry");
    FilterEntry entry;
    bool seen_enabled = false;
    fields.map.clear();
    std::string_view key;
    while (c2.next_key(key)) {
      if (same_key(key, "enabled")) {
        if (seen_enabled) c2.fail_at_key(duplicate_field("enabled"));
        seen_enabled = true;
        c2.enter_value();
        entry.enabled = doc_json_read_bool(c2);
        continue;
      }
      ContentEntry held{std::string(key), {}};
      c2.enter_value();
      held.value = doc_json_read_content(c2);
      fields.map.push_back(std::move(held));
    }
    try {
      entry.filter = doc_content_read_filter(fields);
    } catch (FormatError& e) {
      // The filter's faults belong to the entry as a whole: placed at its end.
      c2.fail(std::move(e.message));
    }
    entries.push_back(std::move(entry));
  });
  return entries;
}

std::expected<std::vector<FilterEntry>, ReadError> doc_read_filter_list_value(const Json& value) {
  return read_json_value(value, doc_read_filter_entries);
}

}  // namespace kestrova
