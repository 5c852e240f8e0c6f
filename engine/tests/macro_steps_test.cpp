#include "engine/commands/macro_steps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/session/command_registry.hpp"

namespace kestrova {
namespace {

TEST(MacroSteps, MacroStepLabel) {
  EXPECT_EQ(macro_step_label("draw.rect", "My box"), "My box");
  EXPECT_EQ(macro_step_label("no.such_command", ""), "no.such_command");
  // Catalogue titles: without their trailing ellipses.
  const std::string_view ellipsis = "\u2026";
  const std::vector<CommandSpec> table = build_command_table();
  for (const CommandSpec& spec : table) {
    std::string_view bare = spec.label;
    while (bare.ends_with(ellipsis))
      bare.remove_suffix(ellipsis.size());
    EXPECT_EQ(macro_step_label(spec.id, ""), std::string(bare));
  }
  if (table.empty()) GTEST_SKIP() << "the command table is empty";
}

}  // namespace
}  // namespace kestrova
