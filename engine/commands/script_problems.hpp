#pragma once
// What the frame-script checker reports, as `script.check` answers it.

#include <cstdint>
#include <span>
#include <string>

#include "base/json.hpp"

namespace kestrova {

struct ScriptProblem {
  std::string message;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  friend bool operator==(const ScriptProblem&, const ScriptProblem&) = default;
};

// An array of {"column", "line", "message"} objects in list order.
Json problems_to_json(std::span<const ScriptProblem> problems);

}  // namespace kestrova
