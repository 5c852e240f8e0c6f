// The once-only compiled form of source scripts: language notes, one
// compile however many readers ask, from however many threads.

#include "actions/compiled_script_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

TEST(CompiledScriptOnce, OnlyActionScript3Compiles) {
  struct Case {
    ScriptLanguage language;
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {ScriptLanguage::actionscript1or2, "stop();",
       "ActionScript 1.0 and 2.0 don't run; Kestrova runs a subset of ActionScript 3.0 @0:0"},
      {ScriptLanguage::other, "",
       "scripts in other languages don't run; Kestrova runs a subset of ActionScript 3.0 @0:0"},
      {ScriptLanguage::actionscript3, "stop(1);", "`stop()` takes no arguments @1:1"},
  };
  for (const Case& c : cases) {
    auto r = compiled_script_once(SourceScript{c.language, c.text});
    ASSERT_FALSE(r);
    EXPECT_EQ(test::diagnostics_text(r.error()), c.expected);
  }
  EXPECT_TRUE(compiled_script_once(SourceScript{ScriptLanguage::actionscript3, ""}));
}

TEST(CompiledScriptCell, FirstReadersRaceAndOneCompiles) {
  constexpr int kThreads = 8;
  CompiledScriptCell cell;
  std::atomic<int> compiles{0};
  std::barrier start(kThreads);
  std::vector<const CompileResult*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &cell.get_with([&] {
        compiles.fetch_add(1);
        return compile_script("stop();");
      });
    });
  }
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(compiles.load(), 1);
  for (const CompileResult* r : seen)
    EXPECT_EQ(r, seen[0]);
  EXPECT_TRUE(cell.filled());
}

TEST(CompiledScriptCache, OneResultPerRecord) {
  CompiledScriptCache cache;
  auto a = make_shared_record<SourceScript>(ScriptLanguage::actionscript3, "stop();");
  auto same_text = make_shared_record<SourceScript>(ScriptLanguage::actionscript3, "stop();");
  const CompileResult& first = cache.get(a);
  EXPECT_EQ(&cache.get(a), &first);
  Shared<SourceScript> copy = a;
  EXPECT_EQ(&cache.get(copy), &first);
  EXPECT_NE(&cache.get(same_text), &first);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_TRUE(cache.get(Shared<SourceScript>()));
  // An edit through the owner's handle copies the record; the cached one
  // keeps its text and result.
  a.make_mut().text = "stop(1);";
  EXPECT_FALSE(cache.get(a));
  EXPECT_TRUE(cache.get(copy));
}

TEST(CompiledScriptCache, ThreadsReadingAFreshScriptShareOneResult) {
  constexpr int kThreads = 8;
  CompiledScriptCache cache;
  std::vector<Shared<SourceScript>> scripts;
  for (int i = 0; i < 64; ++i)
    scripts.push_back(make_shared_record<SourceScript>(
        ScriptLanguage::actionscript3, "gotoAndPlay(" + std::to_string(i + 1) + ");"));
  std::barrier start(kThreads);
  std::vector<std::vector<const CompileResult*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (const Shared<SourceScript>& s : scripts)
        seen[t].push_back(&cache.get(s));
    });
  }
  for (std::thread& th : threads)
    th.join();
  EXPECT_EQ(cache.size(), scripts.size());
  for (int t = 1; t < kThreads; ++t)
    EXPECT_EQ(seen[t], seen[0]);
}

}  // namespace
}  // namespace kestrova
