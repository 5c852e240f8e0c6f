#include "base/json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kestrova {

Json json_f32(float v) {
  return json_f64(static_cast<double>(v));
}

Json json_f64(double v) {
  if (!std::isfinite(v)) return Json(nullptr);
  return Json(v);
}

}  // namespace kestrova
