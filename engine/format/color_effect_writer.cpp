#include "engine/format/color_effect_writer.hpp"

#include <cmath>
#include <string>
#include <variant>

#include "doc/color_effect_ops.hpp"
#include "engine/format/doc_json_writer.hpp"

namespace kestrova {
namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kBlack{0, 0, 0, 1};

// The records compare their floats with ==, so a NaN on either side
// differs. A brightness is never inferred, so it always needs its style.
bool reads_back_alike(const ColorEffect& inferred, const ColorEffect& effect) {
  return !std::holds_alternative<BrightnessEffect>(effect) && inferred == effect;
}

void write_four(DocJsonWriter& w, std::string_view name, const std::array<float, 4>& v) {
  w.key(name);
  w.begin_array();
  for (float x : v)
    w.f32(x);
  w.end_array();
}

}  // namespace

Wire color_effect_to_wire(const ColorEffect& effect) {
  Wire wire;
  if (const auto* b = std::get_if<BrightnessEffect>(&effect)) {
    // A NaN brightness is not "0 or more": it darkens.
    wire.tint = b->brightness >= 0 ? kWhite : kBlack;
    wire.tint_amount = std::fabs(b->brightness);
    wire.brightness = b->brightness;
  } else if (const auto* t = std::get_if<TintEffect>(&effect)) {
    wire.tint = t->color;
    wire.tint_amount = t->tint_amount;
  } else if (const auto* a = std::get_if<AdvancedEffect>(&effect)) {
    wire.alpha = a->multipliers[3];
    wire.multiply = a->multipliers;
    wire.offset = a->offsets;
  } else if (const auto* al = std::get_if<AlphaEffect>(&effect)) {
    wire.alpha = al->alpha;
  }
  if (!reads_back_alike(color_effect_inferred(wire), effect)) {
    wire.style = std::string(color_effect_style_name(color_effect_style(effect)));
  }
  return wire;
}

void write_wire(DocJsonWriter& w, const Wire& wire) {
  w.begin_object();
  w.field_f32("alpha", wire.alpha);
  w.key("tint");
  write_rgba(w, wire.tint);
  w.field_f32("tint_amount", wire.tint_amount);
  w.field_opt_string("style", wire.style);
  if (wire.brightness) w.field_f32("brightness", *wire.brightness);
  if (wire.multiply) write_four(w, "multiply", *wire.multiply);
  if (wire.offset) write_four(w, "offset", *wire.offset);
  w.end_object();
}

void write_color_effect(DocJsonWriter& w, const ColorEffect& effect) {
  write_wire(w, color_effect_to_wire(effect));
}

}  // namespace kestrova
