#pragma once
// A closed outline around a circle, lines and cubics in turn, with a spoke to
// the far side every 50 commands so that some segments cross the whole
// shape: the worst case for anything that subdivides by area.

#include <cmath>
#include <numbers>

#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova::bench {

inline Path ring_outline(int commands, double radius) {
  Path path;
  path.reserve(commands, 2 * commands);
  const int steps = commands - 2;
  auto at = [&](double i, double r) {
    const double a = 2 * std::numbers::pi * i / steps;
    return Vec2{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
  };
  path.move_to(at(0, radius));
  for (int i = 1; i <= steps; ++i) {
    if (i % 50 == 0) {
      path.line_to(at(i + steps / 2.0, radius));
    } else if (i % 3 == 0) {
      path.line_to(at(i, radius));
    } else {
      path.cubic_to(at(i - 0.66, radius + 10), at(i - 0.33, radius - 10), at(i, radius));
    }
  }
  path.close();
  return path;
}

}  // namespace kestrova::bench
