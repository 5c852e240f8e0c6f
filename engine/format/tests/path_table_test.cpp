#include "engine/format/path_table.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

#include "doc/document.hpp"

namespace kestrova {
namespace {

Shared<Path> line_path(float x) {
  Path p;
  p.move_to({x, 0});
  p.line_to({x, 10});
  return Shared<Path>::make(std::move(p));
}

Shared<Element> shape_of(Shared<Path> path, Shared<Path> warp_rest = {}) {
  Shape shape;
  shape.path = std::move(path);
  if (warp_rest) {
    Warp warp;
    warp.rest = std::move(warp_rest);
    shape.warp = Shared<Warp>::make(std::move(warp));
  }
  Element e;
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> text_of(Shared<Path> outline) {
  TextBlock block;
  block.outline = std::move(outline);
  Element e;
  e.kind = Shared<TextBlock>::make(std::move(block));
  return Shared<Element>::make(std::move(e));
}

Shared<Element> group_of(std::vector<Shared<Element>> members) {
  Element e;
  e.kind = new_group_content(900, std::move(members));
  return Shared<Element>::make(std::move(e));
}

Timeline timeline_of(std::vector<Shared<Element>> elements) {
  Keyframe kf;
  kf.elements = std::move(elements);
  Layer layer;
  layer.keyframes = {Shared<Keyframe>::make(std::move(kf))};
  Timeline t;
  t.layers = {Shared<Layer>::make(std::move(layer))};
  return t;
}

// Every path of a document, the scene's with its order of first use.
struct Sample {
  Document doc = new_document();
  Shared<Path> shared = line_path(1);
  Shared<Path> other = line_path(2);
  Shared<Path> equal_copy = line_path(1);  // equal content, its own record
  Shared<Path> rest = line_path(3);
  Shared<Path> warped = line_path(4);
  Shared<Path> outline = Shared<Path>::make();  // an empty outline is a path too
  Shared<Path> in_group = line_path(5);
  Shared<Path> in_symbol = line_path(6);

  Sample() {
    scene_make_mut(doc.scenes[0]).timeline = timeline_of({
        shape_of(shared),
        shape_of(other),
        shape_of(shared),  // the copy of the first shape
        shape_of(equal_copy),
        group_of({shape_of(in_group), shape_of(shared)}),
        shape_of(warped, rest),
        text_of(outline),
    });
    Symbol symbol;
    symbol.id = 50;
    symbol.timeline = timeline_of({shape_of(in_symbol), shape_of(other)});
    doc.library = {Shared<Symbol>::make(std::move(symbol))};
  }
};

bool same_records(const std::vector<Shared<Path>>& got, const std::vector<Shared<Path>>& want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!got[i].same(want[i])) return false;
  }
  return true;
}

TEST(DocumentPaths, EmptyWithoutShapesWarpsOrText) {
  EXPECT_TRUE(document_paths(new_document()).empty());
}

TEST(DocumentPaths, DistinctRecordsInOrderOfFirstUse) {
  const Sample s;
  // Scene, then symbol, then the group's timeline; a warp's rest path comes
  // before its shape's own; equal content in two records gives two entries.
  EXPECT_TRUE(same_records(document_paths(s.doc), {s.shared, s.other, s.equal_copy, s.rest,
                                                   s.warped, s.outline, s.in_symbol, s.in_group}));
}

TEST(PathTable, ResetResolvesByIndexAndClearEndsIt) {
  const std::vector<Shared<Path>> paths = {line_path(0), line_path(1), line_path(2)};
  EXPECT_EQ(path_table_state(), PathTableState::none);
  EXPECT_EQ(path_table_resolve(0).error(), kPathRefOutsideTable);

  path_table_reset(paths);
  EXPECT_EQ(path_table_state(), PathTableState::reading);
  const auto two = path_table_resolve(2);
  ASSERT_TRUE(two);
  EXPECT_TRUE(two->same(paths[2]));
  EXPECT_EQ(path_table_resolve(3).error(), "path reference 3 is out of range");
  // Writers put paths in place while a reading table is installed.
  EXPECT_EQ(path_table_write_ref(paths[0]).value(), std::nullopt);

  // A second reset replaces the list: an empty table refuses every index.
  path_table_reset({});
  EXPECT_EQ(path_table_resolve(0).error(), "path reference 0 is out of range");

  path_table_clear();
  EXPECT_EQ(path_table_state(), PathTableState::none);
  EXPECT_EQ(path_table_resolve(0).error(), kPathRefOutsideTable);
}

TEST(PathTable, ReadScopeClearsOnLeavingAndOnErrors) {
  const std::vector<Shared<Path>> paths = {line_path(0)};
  {
    PathTableReadScope scope(paths);
    EXPECT_TRUE(path_table_resolve(0).value().same(paths[0]));
  }
  EXPECT_EQ(path_table_state(), PathTableState::none);

  // A read that fails part way leaves nothing behind for the next file.
  EXPECT_THROW(
      {
        PathTableReadScope scope(paths);
        throw std::runtime_error("not a valid file");
      },
      std::runtime_error);
  EXPECT_EQ(path_table_state(), PathTableState::none);
  EXPECT_EQ(path_table_resolve(0).error(), kPathRefOutsideTable);

  // The next standalone use on this thread works.
  path_table_reset(paths);
  EXPECT_TRUE(path_table_resolve(0));
  path_table_clear();
  {
    PathTableReadScope again({});
    EXPECT_EQ(path_table_state(), PathTableState::reading);
  }
}

TEST(PathTable, WriteScopeIndexesByIdentity) {
  const Sample s;
  const Shared<Path> stray = line_path(9);
  EXPECT_EQ(path_table_write_ref(s.shared).value(), std::nullopt);  // no table: in place
  {
    PathTableWriteScope scope(s.doc);
    EXPECT_EQ(path_table_state(), PathTableState::writing);
    EXPECT_EQ(path_table_write_ref(s.shared).value(), 0u);
    EXPECT_EQ(path_table_write_ref(s.equal_copy).value(), 2u);
    EXPECT_EQ(path_table_write_ref(s.in_group).value(), 7u);
    EXPECT_EQ(path_table_write_ref(s.shared).value(), 0u);  // same object, same index
    // Before sealing, a path the collection missed joins the table.
    EXPECT_EQ(path_table_write_ref(stray).value(), 8u);
    EXPECT_EQ(path_table_write_ref(Shared<Path>{}).value(), std::nullopt);

    const std::span<const Shared<Path>> list = scope.seal();
    ASSERT_EQ(list.size(), 9u);
    EXPECT_TRUE(list[8].same(stray));
    EXPECT_EQ(path_table_write_ref(s.outline).value(), 5u);
    // After `paths` is written, an unknown path fails rather than dangle.
    EXPECT_EQ(path_table_write_ref(line_path(10)).error(), kPathNotInTable);
    // Reading indices is not possible while writing.
    EXPECT_EQ(path_table_resolve(0).error(), kPathRefOutsideTable);
  }
  EXPECT_EQ(path_table_state(), PathTableState::none);
  EXPECT_EQ(path_table_write_ref(s.shared).value(), std::nullopt);
}

TEST(PathTable, WriteScopeClearsAfterAFailedSave) {
  const Sample s;
  try {
    PathTableWriteScope scope(s.doc);
    scope.seal();
    if (!path_table_write_ref(line_path(11))) throw std::runtime_error("save failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(path_table_state(), PathTableState::none);
  PathTableWriteScope next(new_document());
  EXPECT_TRUE(next.seal().empty());
}

TEST(PathTable, ThreadsKeepTheirOwnTables) {
  const std::vector<Shared<Path>> a = {line_path(0)};
  const std::vector<Shared<Path>> b = {line_path(1), line_path(2)};
  std::latch both_installed(2);
  bool a_ok = false;
  bool b_ok = false;
  std::thread ta([&] {
    PathTableReadScope scope(a);
    both_installed.arrive_and_wait();
    a_ok = path_table_resolve(0).value().same(a[0]) && !path_table_resolve(1);
  });
  std::thread tb([&] {
    PathTableReadScope scope(b);
    both_installed.arrive_and_wait();
    b_ok = path_table_resolve(0).value().same(b[0]) && path_table_resolve(1).value().same(b[1]);
  });
  ta.join();
  tb.join();
  EXPECT_TRUE(a_ok);
  EXPECT_TRUE(b_ok);
  // Nothing reached this thread's table.
  EXPECT_EQ(path_table_state(), PathTableState::none);
}

TEST(PathTableDeathTest, NestedUseOnOneThreadIsAFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        PathTableReadScope outer({});
        PathTableReadScope inner({});
      },
      "path table misuse");
  EXPECT_DEATH(
      {
        PathTableWriteScope outer(new_document());
        PathTableReadScope inner({});
      },
      "path table misuse");
  EXPECT_DEATH(
      {
        PathTableReadScope outer({});
        path_table_clear();
      },
      "path table misuse");
}

}  // namespace
}  // namespace kestrova
