#include "doc/easing.hpp"

#include <algorithm>
#include <span>

#include "doc/equality_guard.hpp"

namespace kestrova {
namespace {

std::span<const EasePoint> points_of(const Easing& e) {
  if (!e.points) return {};
  return *e.points;
}

}  // namespace

KESTROVA_COMPARES_ALL_FIELDS(Easing, 4, 40);
// Custom and sampled curves compare by content, never by identity: a curve
// holding a NaN is unequal to itself, as every float of the model is.
bool operator==(const Easing& a, const Easing& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case EasingKind::Classic:
      return a.params[0] == b.params[0];
    case EasingKind::CubicBezier:
      return a.params == b.params;
    case EasingKind::Custom: {
      const auto x = points_of(a);
      const auto y = points_of(b);
      return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
    case EasingKind::Sampled:
      if (!a.sampled || !b.sampled) return !a.sampled && !b.sampled;
      return *a.sampled == *b.sampled;
    default:
      return true;  // Linear and the named presets carry nothing
  }
}

}  // namespace kestrova
