#include "engine/session/undo_history.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/document.hpp"
#include "engine/session/command_log.hpp"
#include "engine/session/size_estimate.hpp"

namespace kestrova {
namespace {

// The step's document shares everything with the live one, so it costs the
// estimate's base only; the budget tests set the budget in those units.
UndoStep step_of(const Document& doc, std::string label) {
  UndoStep step;
  step.label = std::move(label);
  step.document = clone_document(doc);
  return step;
}

struct HistoryTest : ::testing::Test {
  Document doc = new_document();
  UndoHistory history;
  std::uint64_t base = document_size_estimate(doc, doc);

  void push(std::string label) { history_push(history, step_of(doc, std::move(label)), doc); }
};

TEST_F(HistoryTest, UndoAndRedoOnEmptyListsAnswerNothingAndChangeNothing) {
  EXPECT_FALSE(history_pop_undo(history, step_of(doc, "")));
  EXPECT_FALSE(history_pop_redo(history, step_of(doc, "")));
  EXPECT_TRUE(history.undo.empty());
  EXPECT_TRUE(history.redo.empty());
  EXPECT_EQ(history_total_bytes(history), 0u);
}

TEST_F(HistoryTest, LabelsTravelWithTheChange) {
  push("draw.rect");
  const auto undone = history_pop_undo(history, step_of(doc, ""));
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->label, "draw.rect");
  ASSERT_EQ(history.redo.size(), 1u);
  EXPECT_EQ(history.redo.back().label, "draw.rect");
  EXPECT_EQ(history.undo_bytes, 0u);
  EXPECT_EQ(history.redo_bytes, base);

  const auto redone = history_pop_redo(history, step_of(doc, ""));
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->label, "draw.rect");
  ASSERT_EQ(history.undo.size(), 1u);
  EXPECT_EQ(history.undo.back().label, "draw.rect");
  EXPECT_EQ(history.redo_bytes, 0u);

  const auto again = history_pop_undo(history, step_of(doc, ""));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->label, "draw.rect");
}

TEST_F(HistoryTest, CommandListIsSharedAndCounted) {
  UndoStep step = step_of(doc, "draw.rect");
  auto commands = Shared<std::vector<CommandLogEntry>>::make();
  commands.make_mut().push_back(command_log_entry("draw.rect", Json{{"x", 1}}));  // 16 bytes
  step.commands = commands;
  history_push(history, std::move(step), doc);
  EXPECT_EQ(history.undo.back().size, base + 16);

  // The redo entry made from the step shares its list; the present
  // snapshot's size is its estimate alone.
  ASSERT_TRUE(history_pop_undo(history, step_of(doc, "")));
  EXPECT_TRUE(history.redo.back().commands.same(commands));
  EXPECT_EQ(history.redo.back().size, base);

  push("plain");
  EXPECT_EQ(history.undo.back().size, base);  // no list: the estimate only
}

TEST_F(HistoryTest, PushClearsRedo) {
  push("a");
  push("b");
  ASSERT_TRUE(history_pop_undo(history, step_of(doc, "")));
  ASSERT_TRUE(history_pop_undo(history, step_of(doc, "")));
  EXPECT_EQ(history.redo.size(), 2u);
  push("c");
  EXPECT_TRUE(history.redo.empty());
  EXPECT_EQ(history.redo_bytes, 0u);
  ASSERT_EQ(history.undo.size(), 1u);
  EXPECT_EQ(history.undo_bytes, base);
}

TEST_F(HistoryTest, StepCapDropsTheOldest) {
  for (std::uint64_t i = 0; i < kUndoMaxSteps; ++i)
    push(std::to_string(i));
  EXPECT_EQ(history.undo.size(), kUndoMaxSteps);
  EXPECT_EQ(history.freed_steps, 0u);
  push("newest");
  EXPECT_EQ(history.undo.size(), kUndoMaxSteps);
  EXPECT_EQ(history.freed_steps, 1u);
  EXPECT_EQ(history.undo.front().label, "1");
  EXPECT_EQ(history.undo.back().label, "newest");
  EXPECT_EQ(history.undo_bytes, base * kUndoMaxSteps);
}

TEST_F(HistoryTest, BudgetKeepsTheNewestStepHoweverLarge) {
  history.budget_bytes = base - 1;  // every step is over budget on its own
  push("a");
  ASSERT_EQ(history.undo.size(), 1u);
  EXPECT_EQ(history.freed_steps, 0u);
  push("b");
  ASSERT_EQ(history.undo.size(), 1u);
  EXPECT_EQ(history.undo.back().label, "b");
  EXPECT_EQ(history.freed_steps, 1u);
  EXPECT_EQ(history.undo_bytes, base);
}

TEST_F(HistoryTest, UndoNeverTrimsButRedoTrimsAgainstBothTotals) {
  for (const char* label : {"a", "b", "c", "d"})
    push(label);
  history.budget_bytes = 3 * base;
  // Undo three: the redo side grows past what the budget would allow.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(history_pop_undo(history, step_of(doc, "")));
  EXPECT_EQ(history.undo.size(), 1u);
  EXPECT_EQ(history.redo.size(), 3u);
  EXPECT_EQ(history.freed_steps, 0u);
  // Redo: 2 undo steps + 2 redo steps = 4 bases > 3, so the oldest goes.
  ASSERT_TRUE(history_pop_redo(history, step_of(doc, "")));
  EXPECT_EQ(history.undo.size(), 1u);
  EXPECT_EQ(history.undo.back().label, "b");
  EXPECT_EQ(history.freed_steps, 1u);
  EXPECT_EQ(history.undo_bytes, base);
  EXPECT_EQ(history.redo_bytes, 2 * base);
}

TEST_F(HistoryTest, ReadOutsListUndoThenRedoInOrder) {
  push("a");
  push("b");
  push("c");
  ASSERT_TRUE(history_pop_undo(history, step_of(doc, "")));
  ASSERT_TRUE(history_pop_undo(history, step_of(doc, "")));
  const std::vector<HistoryRow> rows = history_rows(history);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(*rows[0].label, "a");
  EXPECT_FALSE(rows[0].undone);
  EXPECT_EQ(*rows[1].label, "b");  // the next redo comes first
  EXPECT_TRUE(rows[1].undone);
  EXPECT_EQ(*rows[2].label, "c");
  EXPECT_EQ(history_undo_steps(history), 1u);
  EXPECT_EQ(history_total_bytes(history), 3 * base);
}

TEST(HistoryStatusTest, ShowsStepsAndMegabytes) {
  UndoHistory history;
  history.undo.resize(3);
  history.undo_bytes = 1'048'576;
  history.redo_bytes = 524'288;
  EXPECT_EQ(history_status_text(history), "undo 3 \u00b7 1.5 MB");
}

}  // namespace
}  // namespace kestrova
