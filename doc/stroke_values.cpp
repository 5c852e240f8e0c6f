#include "doc/stroke_values.hpp"

#include <string>

#include "base/text_clean.hpp"
#include "doc/width_profile.hpp"

namespace kestrova {

Stroke stroke_from_file(const Stroke& stroke) {
  Stroke out = stroke;
  // A profile with a NaN factor is not uniform and stays, as stored.
  if (out.profile && width_points_uniform(*out.profile)) out.profile = {};
  out.style = stroke_style_sanitized(stroke.style);
  return out;
}

std::optional<BindingInterp> parse_binding_interp(std::string_view text) {
  const std::string word = ascii_lower(trim_unicode_space(text));
  if (word == "linear" || word == "smooth") return BindingInterp::linear;
  if (word == "step" || word == "hold" || word == "stepped") return BindingInterp::step;
  return std::nullopt;
}

}  // namespace kestrova
