#pragma once
// The seeded start of a Test Movie run: the output list opens with the
// problems the frame-script check found, and the player's random generator
// is set from the seed, so one seed and one set of input events always give
// the same run. Creating the player and running frame scripts are the
// script runtime's; it takes over from this start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "doc/player_state.hpp"

namespace kestrova {

inline constexpr std::size_t kMaxTestRunLines = 10'000;

// The four generator words: the seed's low half XOR 2,654,435,769, its high
// half XOR 608,135,816, then 3,084,996,962 and 1,013,904,242.
std::array<std::uint32_t, 4> test_player_random_state(std::uint64_t seed);

struct TestRun {
  PlayerState player;  // at the start of the movie
  std::vector<std::string> output;
};

// A run at the movie's start whose output holds the problem lines, at most
// 10,000 of them.
TestRun test_run_start(std::vector<std::string> problem_lines, std::uint64_t seed);

// Appends a player's output lines after those the run holds, keeping at most
// 10,000 lines in all.
void append_run_output(TestRun& run, const std::vector<std::string>& lines);

}  // namespace kestrova
