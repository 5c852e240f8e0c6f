#include "base/shared.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kestrova {
namespace {

struct Record {
  std::string name;
  std::vector<int> values;
};

TEST(Shared, CopiesShareOneRecord) {
  auto a = Shared<Record>::make(Record{"layer", {1, 2, 3}});
  Shared<Record> b = a;
  EXPECT_TRUE(a.same(b));
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.use_count(), 2u);
  EXPECT_EQ(b->name, "layer");
}

TEST(Shared, MakeMutCopiesOnlyWhenShared) {
  auto a = Shared<Record>::make(Record{"a", {1}});
  const Record* before = a.get();
  a.make_mut().values.push_back(2);  // sole owner: edits in place
  EXPECT_EQ(a.get(), before);

  Shared<Record> snapshot = a;
  a.make_mut().name = "edited";  // shared: the writer gets its own copy
  EXPECT_FALSE(a.same(snapshot));
  EXPECT_EQ(snapshot->name, "a");
  EXPECT_EQ(a->name, "edited");
  EXPECT_EQ(a->values, (std::vector<int>{1, 2}));
  EXPECT_TRUE(a.unique());
  EXPECT_TRUE(snapshot.unique());
}

TEST(Shared, NullHandleGetsADefaultRecordOnWrite) {
  Shared<Record> s;
  EXPECT_FALSE(s);
  EXPECT_EQ(s.use_count(), 0u);
  s.make_mut().name = "fresh";
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "fresh");
}

TEST(Shared, MoveAndSelfAssignmentKeepCounts) {
  auto a = Shared<Record>::make();
  Shared<Record> b = a;
  Shared<Record> c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(a.use_count(), 2u);
  c = c;
  EXPECT_EQ(a.use_count(), 2u);
  c = Shared<Record>();
  EXPECT_EQ(a.use_count(), 1u);
}

// Readers copy and drop handles on other threads while the owner keeps
// writing through make_mut; every reader must see a consistent record and the
// counts must come back to exactly one owner.
TEST(Shared, CountsAreThreadSafe) {
  auto doc = Shared<Record>::make(Record{"v", std::vector<int>(64, 7)});
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([snapshot = doc] {
      for (int i = 0; i < 20000; ++i) {
        Shared<Record> copy = snapshot;
        ASSERT_EQ(copy->values.size(), 64u);
        ASSERT_EQ(copy->values[63], 7);
      }
    });
  }
  for (int i = 0; i < 1000; ++i)
    doc.make_mut().values[0] = i;
  for (auto& r : readers)
    r.join();
  EXPECT_TRUE(doc.unique());
  EXPECT_EQ(doc->values[0], 999);
}

}  // namespace
}  // namespace kestrova
