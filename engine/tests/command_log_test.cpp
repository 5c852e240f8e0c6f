#include "engine/session/command_log.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kestrova {
namespace {

TEST(CommandLogTest, EntryCountsNameAndCompactParameters) {
  const CommandLogEntry entry = command_log_entry("draw.rect", Json::parse(R"({"x":1})"));
  EXPECT_EQ(entry.name, "draw.rect");
  ASSERT_TRUE(entry.params);
  EXPECT_EQ(*entry.params, Json::parse(R"({"x":1})"));
  EXPECT_EQ(entry.bytes, 9u + 7u);
}

TEST(CommandLogTest, CompactLengthMatchesTheWrittenText) {
  // Each expected length is that of the compact text beside it.
  struct Case {
    Json value;
    std::uint64_t length;
  };
  const Case cases[] = {
      {Json::object(), 2},                           // {}
      {Json::array(), 2},                            // []
      {Json(nullptr), 4},                            // null
      {Json("a\"b"), 6},                             // "a\"b"
      {Json("\xc3\xa9"), 4},                         // "é" stays unescaped
      {Json("\x01"), 8},                             // "\u0001"
      {Json(1.5), 3},                                // 1.5
      {Json(2.0), 3},                                // 2.0
      {Json(-12), 3},                                // -12
      {Json::parse(R"({"a":[1,2],"b":true})"), 20},  // {"a":[1,2],"b":true}
      {Json("\xff"), 5},  // invalid UTF-8 measured as its replacement: "\xef\xbf\xbd"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump(-1, ' ', false, Json::error_handler_t::replace));
    EXPECT_EQ(compact_json_length(c.value), c.length);
  }
}

CommandLogEntry translate(Json dx, Json dy) {
  return command_log_entry("element.translate", Json{{"dx", dx}, {"dy", dy}});
}

TEST(CommandLogTest, ConsecutiveTranslationsMerge) {
  CommandLog log;
  command_log_push(log, translate(1, 2));
  const std::uint64_t bytes = log.bytes;
  command_log_push(log, translate(0.5, -4));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(*log.entries[0].params, (Json{{"dx", 1.5}, {"dy", -2.0}}));
  EXPECT_EQ(log.bytes, bytes);  // a merge leaves the total as it was
}

TEST(CommandLogTest, OnlyPureFiniteTranslationsMerge) {
  struct Case {
    const char* name;
    CommandLogEntry next;
  };
  const Case cases[] = {
      {"extra key", command_log_entry("element.translate", Json{{"dx", 1}, {"dy", 1}, {"id", 3}})},
      {"text value", translate("1", 1)},
      {"other command", command_log_entry("element.move", Json{{"dx", 1}, {"dy", 1}})},
      {"infinite sum", translate(1e308, 0)},
      {"array params", command_log_entry("element.translate", Json::array({1, 2}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLog log;
    command_log_push(log, translate(1e308, 1));
    command_log_push(log, c.next);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.bytes, log.entries[0].bytes + log.entries[1].bytes);
  }
}

TEST(CommandLogTest, OverflowsPastTheEntryCap) {
  CommandLog log;
  const CommandLogEntry entry = command_log_entry("layer.add", Json::object());
  for (std::size_t i = 0; i < kCommandLogMaxEntries; ++i)
    command_log_push(log, entry);
  EXPECT_FALSE(log.overflowed);
  EXPECT_EQ(log.entries.size(), kCommandLogMaxEntries);
  command_log_push(log, entry);
  EXPECT_TRUE(log.overflowed);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(log.bytes, 0u);
  command_log_push(log, entry);  // dropped while overflowed
  EXPECT_TRUE(log.entries.empty());

  command_log_reset(log);
  EXPECT_FALSE(log.overflowed);
  command_log_push(log, entry);
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST(CommandLogTest, OverflowsPastTheByteCap) {
  CommandLog log;
  // "text.set" + {"t":"…"}: 8 + 8 + n bytes.
  const auto entry_of = [](std::size_t n) {
    return command_log_entry("text.set", Json{{"t", std::string(n, 'a')}});
  };
  command_log_push(log, entry_of(kCommandLogMaxBytes - 16));
  EXPECT_EQ(log.bytes, kCommandLogMaxBytes);
  EXPECT_FALSE(log.overflowed);
  command_log_push(log, entry_of(0));
  EXPECT_TRUE(log.overflowed);
  EXPECT_EQ(log.bytes, 0u);
}

}  // namespace
}  // namespace kestrova
