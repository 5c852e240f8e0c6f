#include "engine/format/stroke_reader.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/stroke_values.hpp"
#include "doc/width_profile.hpp"
#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

struct StrokeFile {
  Rgba color;
  float width = 1;
  WidthProfile profile;
  StrokeStyle style;
};

constexpr RecordSpec<StrokeFile, 4> kStrokeFileSpec{
    "struct StrokeFile",
    {{
        field<&StrokeFile::color>("color", kRequired),
        field<&StrokeFile::width>("width", kRequired),
        field<&StrokeFile::profile, doc_read_width_profile>("profile"),
        field<&StrokeFile::style, doc_read_stroke_style>("style"),
    }},
};

// A null dash is a solid line.
Dash read_dash_or_solid(Cursor& c) {
  return doc_read_dash(c).value_or(SolidDash{});
}

constexpr RecordSpec<StrokeStyle, 4> kStrokeStyleSpec{
    "struct StrokeStyle",
    {{
        field<&StrokeStyle::cap, unit_enum<kCapNames>>("cap"),
        field<&StrokeStyle::join, unit_enum<kJoinNames>>("join"),
        field<&StrokeStyle::miter_limit>("miter_limit"),
        field<&StrokeStyle::dash, read_dash_or_solid>("dash"),
    }},
};

constexpr RecordSpec<WidthPoint, 3> kWidthPointSpec{
    "struct WidthPoint",
    {{
        field<&WidthPoint::t>("t", kRequired),
        field<&WidthPoint::left>("left", kRequired),
        field<&WidthPoint::right>("right", kRequired),
    }},
};

Shared<std::vector<float>> read_lengths(Cursor& c) {
  std::vector<float> lengths;
  read_list(c, [&](Cursor& c2) { lengths.push_back(doc_json_read_f32(c2)); });
  return Shared<std::vector<float>>::make(std::move(lengths));
}

constexpr RecordSpec<DashedDash, 2> kDashedSpec{
    "struct variant Dash::Dashed",
    {{
        field<&DashedDash::lengths, read_lengths>("lengths", kRequired),
        field<&DashedDash::offset>("offset"),
    }},
};

constexpr RecordSpec<DottedDash, 1> kDottedSpec{
    "struct variant Dash::Dotted",
    {{
        field<&DottedDash::spacing>("spacing", kRequired),
    }},
};

std::size_t dash_kind_of(Cursor& c, const Content& tag) {
  if (tag.kind != Content::Kind::string) {
    c.fail(invalid_type(describe_content(tag), "variant identifier"));
  }
  for (std::size_t i = 0; i < kDashKindNames.size(); ++i) {
    if (same_key(kDashKindNames[i], tag.text)) return i;
  }
  c.fail(unknown_variant(tag.text, kDashKindNames));
}

// The members (or elements) other than the tag, read as the kind's record.
Dash read_dash_body(Cursor& c, std::size_t kind, const Content& body) {
  try {
    Cursor inner(body);
    if (kind == 0) {
      DashedDash d;
      read_record<kDashedSpec>(inner, d);
      return d;
    }
    DottedDash d;
    read_record<kDottedSpec>(inner, d);
    return d;
  } catch (FormatError& e) {
    // Placed where the outer reading stands: just after the dash.
    c.fail(std::move(e.message));
  }
}

}  // namespace

std::optional<Stroke> doc_read_stroke(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  StrokeFile file;
  read_record<kStrokeFileSpec>(c, file);
  Stroke stroke;
  stroke.color = file.color;
  stroke.width = file.width;
  stroke.profile = std::move(file.profile);
  stroke.style = std::move(file.style);
  return stroke_from_file(stroke);
}

StrokeStyle doc_read_stroke_style(Cursor& c) {
  StrokeStyle style;
  read_record<kStrokeStyleSpec>(c, style);
  return style;
}

std::optional<Dash> doc_read_dash(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  const ValueKind kind = c.peek_kind();
  if (kind != ValueKind::object && kind != ValueKind::array) {
    c.fail_invalid_type("internally tagged enum Dash");
  }
  // The tag may stand anywhere among the members: the whole value is held.
  Content value = c.take_content();
  Content body;
  if (value.kind == Content::Kind::map) {
    body.kind = Content::Kind::map;
    const Content* tag = nullptr;
    for (ContentEntry& entry : value.map) {
      if (entry.key != "kind") {
        body.map.push_back(std::move(entry));
        continue;
      }
      if (tag) c.fail(duplicate_field("kind"));
      tag = &entry.value;
    }
    if (!tag) c.fail(missing_field("kind"));
    return read_dash_body(c, dash_kind_of(c, *tag), body);
  }
  if (value.seq.empty()) c.fail(missing_field("kind"));
  const std::size_t dash_kind = dash_kind_of(c, value.seq[0]);
  body.kind = Content::Kind::seq;
  for (std::size_t i = 1; i < value.seq.size(); ++i)
    body.seq.push_back(std::move(value.seq[i]));
  return read_dash_body(c, dash_kind, body);
}

WidthProfile doc_read_width_profile(Cursor& c) {
  if (c.take_null()) return {};
  return width_points_normalized(read_record_list<kWidthPointSpec>(c));
}

}  // namespace kestrova
