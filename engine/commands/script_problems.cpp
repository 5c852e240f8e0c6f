#include "engine/commands/script_problems.hpp"

#include <nlohmann/json.hpp>

namespace kestrova {

Json problems_to_json(std::span<const ScriptProblem> problems) {
  Json out = Json::array();
  for (const ScriptProblem& p : problems)
    out.push_back({{"line", p.line}, {"column", p.column}, {"message", p.message}});
  return out;
}

}  // namespace kestrova
