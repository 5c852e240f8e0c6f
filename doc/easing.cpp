#include "doc/easing.hpp"

namespace kestrova {

bool operator==(const Easing& a, const Easing& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case EasingKind::Classic:
      return a.params[0] == b.params[0];
    case EasingKind::CubicBezier:
      return a.params == b.params;
    case EasingKind::Custom:
      if (a.points.same(b.points)) return true;
      if (!a.points || !b.points) return false;
      return *a.points == *b.points;
    case EasingKind::Sampled:
      if (a.sampled.same(b.sampled)) return true;
      if (!a.sampled || !b.sampled) return false;
      return *a.sampled == *b.sampled;
    default:
      return true;
  }
}

}  // namespace kestrova
