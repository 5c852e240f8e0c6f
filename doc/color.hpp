#pragma once
// Colours: four 32-bit floats, nominally 0..1 (a is opacity). Values outside
// that range, and non-finite ones, can arrive from files and parameters; the
// operations that use a colour say what they do with them.

namespace kestrova {

struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// A colour given in 0..255 channel units, as tables of built-in colours are.
constexpr Rgba rgb255(float r, float g, float b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

}  // namespace kestrova
