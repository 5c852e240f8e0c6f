#include "engine/commands/test_movie.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(TestMovie, SeedSetsTheFourGeneratorWords) {
  struct Case {
    std::uint64_t seed;
    std::array<std::uint32_t, 4> words;
  };
  const Case cases[] = {
      {0, {2654435769u, 608135816u, 3084996962u, 1013904242u}},
      // Low half 0x00000001, high half 0x00000002.
      {0x0000000200000001ULL, {2654435769u ^ 1u, 608135816u ^ 2u, 3084996962u, 1013904242u}},
      {UINT64_MAX, {~2654435769u, ~608135816u, 3084996962u, 1013904242u}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test_player_random_state(c.seed), c.words) << c.seed;
  }
}

TEST(TestMovie, RunStartsWithTheProblemLinesAtTheMoviesStart) {
  const TestRun run = test_run_start({"Scene 1, layer 1, frame 1: syntax error"}, 7);
  EXPECT_EQ(run.output, std::vector<std::string>{"Scene 1, layer 1, frame 1: syntax error"});
  EXPECT_EQ(run.player.scene, 0u);
  EXPECT_EQ(run.player.frame, 0u);
  EXPECT_EQ(run.player.random_state, test_player_random_state(7));
  // The same seed starts the same run.
  EXPECT_EQ(test_run_start({}, 7).player.random_state, run.player.random_state);
}

TEST(TestMovie, OutputKeepsAtMostTenThousandLines) {
  TestRun run = test_run_start(std::vector<std::string>(9'999, "problem"), 1);
  append_run_output(run, {"first", "second", "third"});
  ASSERT_EQ(run.output.size(), kMaxTestRunLines);
  EXPECT_EQ(run.output.back(), "first");

  const TestRun capped = test_run_start(std::vector<std::string>(10'500, "problem"), 1);
  EXPECT_EQ(capped.output.size(), kMaxTestRunLines);
}

}  // namespace
}  // namespace kestrova
