#pragma once
// Command parameters and results are nlohmann::json values: objects keep
// their keys in byte order (the order results are shown in) and integer kinds
// stay distinct. Only the forward declarations are included here; files that
// build or read values include <nlohmann/json.hpp> themselves.

#include <nlohmann/json_fwd.hpp>

namespace kestrova {

using Json = nlohmann::json;

// A stored 32-bit float widened exactly to 64 bits (0.1f shows as
// 0.10000000149011612); a non-finite value becomes null. Every result encoder
// goes through these rather than converting on its own.
Json json_f32(float v);
Json json_f64(double v);

}  // namespace kestrova
