#include "engine/commands/test_movie.hpp"

#include <utility>

namespace kestrova {

std::array<std::uint32_t, 4> test_player_random_state(std::uint64_t seed) {
  const auto low = static_cast<std::uint32_t>(seed);
  const auto high = static_cast<std::uint32_t>(seed >> 32);
  return {low ^ 2'654'435'769u, high ^ 608'135'816u, 3'084'996'962u, 1'013'904'242u};
}

TestRun test_run_start(std::vector<std::string> problem_lines, std::uint64_t seed) {
  TestRun run;
  if (problem_lines.size() > kMaxTestRunLines) problem_lines.resize(kMaxTestRunLines);
  run.output = std::move(problem_lines);
  run.player.random_state = test_player_random_state(seed);
  return run;
}

void append_run_output(TestRun& run, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (run.output.size() >= kMaxTestRunLines) return;
    run.output.push_back(line);
  }
}

}  // namespace kestrova
