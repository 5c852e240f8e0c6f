#include "doc/library_ops.hpp"

#include <gtest/gtest.h>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/color_effect_ops.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

using K = LibraryItemKind;

std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += piece;
  return out;
}

Shared<Symbol> symbol(std::uint64_t id, std::string name) {
  Symbol s;
  s.id = id;
  s.name = std::move(name);
  return Shared<Symbol>::make(std::move(s));
}

void add_folder(Document& doc, std::uint64_t id, std::string name,
                std::optional<std::uint64_t> parent) {
  library_tree_make_mut(doc.library_tree).folders.push_back({id, std::move(name), parent});
}

// A chain of `n` folders with ids first..first+n-1, each inside the previous.
void add_folder_chain(Document& doc, std::uint64_t first, int n,
                      std::optional<std::uint64_t> parent = std::nullopt) {
  for (int i = 0; i < n; ++i) {
    add_folder(doc, first + i, "F" + std::to_string(first + i), parent);
    parent = first + i;
  }
}

// Folders Art (1) > Characters (2) > Faces (3), Art > Props (4); symbols
// hero (10) in Characters, Tree (11) at the top; bitmap Sky (20) in Art;
// table Scores (40) in Faces.
Document library_document() {
  Document doc = new_document();
  add_folder(doc, 1, "Art", std::nullopt);
  add_folder(doc, 2, "Characters", 1);
  add_folder(doc, 3, "Faces", 2);
  add_folder(doc, 4, "Props", 1);
  doc.library = {symbol(10, "hero"), symbol(11, "Tree")};
  Bitmap sky;
  sky.id = 20;
  sky.name = "Sky";
  doc.bitmaps = {Shared<Bitmap>::make(std::move(sky))};
  auto& tree = library_tree_make_mut(doc.library_tree);
  tree.placed[{K::symbol, 10}] = 2;
  tree.placed[{K::bitmap, 20}] = 1;
  DataTable table;
  table.id = 40;
  table.name = "Scores";
  table.folder = 3;
  doc.data.make_mut().tables = {Shared<DataTable>::make(std::move(table))};
  doc.next_id = 100;
  return doc;
}

// ---- Placed group members

Shared<Element> shape_at(std::uint64_t id, Affine transform) {
  Element e;
  e.id = id;
  e.transform = transform;
  Shape shape;
  shape.path = Shared<Path>::make();
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> group_at(Affine transform, ColorEffect color,
                         std::vector<Shared<Element>> members) {
  Element e;
  e.transform = transform;
  e.color = color;
  e.kind = new_group_content(500, std::move(members));
  return Shared<Element>::make(std::move(e));
}

TEST(CollectPlacedMembers, ReplacesGroupsByTheirPlacedMembers) {
  // A, then a group moved by (10, 0) at half alpha holding B and a group
  // holding C.
  const Shared<Element> a = shape_at(1, Affine::translate(1, 0));
  const Shared<Element> b = shape_at(2, Affine::translate(0, 5));
  const Shared<Element> c = shape_at(3, Affine::scale(2, 2));
  const ColorEffect half = AlphaEffect{0.5f};
  const std::vector<Shared<Element>> elements = {
      a, group_at(Affine::translate(10, 0), half, {b, group_at({}, NoColorEffect{}, {c})})};

  std::vector<Shared<Element>> out;
  collect_placed_members(elements, std::nullopt, 0, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].same(a));  // no placement: the record itself
  EXPECT_EQ(out[1]->id, 2u);
  EXPECT_EQ(out[1]->transform, Affine::translate(10, 5));
  EXPECT_EQ(out[1]->color, color_effect_compose(half, NoColorEffect{}));
  EXPECT_EQ(out[2]->id, 3u);
  EXPECT_EQ(out[2]->transform, (Affine{{2, 0, 0, 2, 10, 0}}));

  // Under a placement every element is placed, groups 32 deep are left out.
  const Placement moved{Affine::translate(0, 100), NoColorEffect{}};
  struct Case {
    std::uint32_t depth;
    std::vector<std::uint64_t> ids;
  };
  for (const Case& k : {Case{0, {1, 2, 3}}, Case{31, {1, 2}}, Case{32, {1}}}) {
    std::vector<Shared<Element>> placed;
    collect_placed_members(elements, moved, k.depth, placed);
    std::vector<std::uint64_t> ids;
    for (const auto& e : placed)
      ids.push_back(e->id);
    EXPECT_EQ(ids, k.ids) << k.depth;
    EXPECT_EQ(placed[0]->transform, Affine::translate(1, 100));
  }
}

// ---- Name checks and messages

TEST(LibraryNameCheck, TrimsThenRefusesEmptyLongAndSlashed) {
  struct Case {
    std::string input;
    std::expected<std::string, LibraryNameError> expected;
  };
  const Case cases[] = {
      {"  Hero \t", "Hero"},
      {" \u3000 ", std::unexpected(LibraryNameError::empty)},
      {"", std::unexpected(LibraryNameError::empty)},
      {std::string(256, 'a'), std::string(256, 'a')},
      {" " + std::string(256, 'a') + " ", std::string(256, 'a')},  // counted after trimming
      {std::string(257, 'a'), std::unexpected(LibraryNameError::too_long)},
      {repeat("\u00e9", 256), repeat("\u00e9", 256)},  // characters, not bytes
      {"Art/Hero", std::unexpected(LibraryNameError::has_slash)},
      {"/", std::unexpected(LibraryNameError::has_slash)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(library_name_check(c.input), c.expected) << c.input;
}

TEST(LibraryNameMessages, AreTheSystemsWording) {
  EXPECT_EQ(library_name_error_message(LibraryNameError::empty), "a Library name can't be empty");
  EXPECT_EQ(library_name_error_message(LibraryNameError::too_long),
            "a Library name is at most 256 characters");
  EXPECT_EQ(library_name_error_message(LibraryNameError::has_slash),
            "a Library name can't contain \u201c/\u201d (it separates folders)");
  EXPECT_EQ(library_name_taken_message("Hero"),
            "this folder already has an item named \u201cHero\u201d");
}

TEST(CleanItemName, KeepsAHundredAndTwentyEightCharacters) {
  EXPECT_EQ(clean_item_name(std::string(200, 'a')), std::string(128, 'a'));
  EXPECT_EQ(clean_item_name(" " + std::string(127, 'a')), std::string(127, 'a'));
  EXPECT_EQ(clean_item_name("\x01 \x02\t\u0085 "), "");
  // Controls are dropped before counting.
  EXPECT_EQ(clean_item_name(repeat("\x01", 10) + std::string(130, 'b')), std::string(128, 'b'));
}

TEST(CheckLibraryNameInFolder, LeavesOutTheEntryBeingRenamed) {
  const Document doc = library_document();
  const LibraryItem hero{K::symbol, 10};
  struct Case {
    std::optional<std::uint64_t> folder;
    std::string name;
    std::optional<LibraryItem> leave_out;
    bool taken;
  };
  const Case cases[] = {
      {2, " HERO ", hero, false},  // its own name in another case
      {2, "HERO", std::nullopt, true},
      {2, "Faces", std::nullopt, true},  // folders clash with items
      {1, "hero", std::nullopt, false},  // other folders never clash
      {std::nullopt, "tree", std::nullopt, true},
      {std::nullopt, "art", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const auto checked = check_library_name_in_folder(doc, c.folder, c.name, c.leave_out);
    ASSERT_TRUE(checked) << c.name;
    EXPECT_EQ(checked->taken, c.taken) << c.name;
    EXPECT_EQ(checked->name, std::string(trim_unicode_space(c.name)));
  }
  EXPECT_EQ(check_library_name_in_folder(doc, 2, "a/b", std::nullopt).error(),
            LibraryNameError::has_slash);
}

TEST(UniqueLibraryItemName, CleansAndNumbersWithinTheFolder) {
  Document doc = library_document();
  doc.library.push_back(symbol(12, "Bird copy"));
  doc.library.push_back(symbol(13, "Bird copy 2"));
  struct Case {
    std::optional<std::uint64_t> folder;
    std::string proposed;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, "  Art/Walk  ", "Art-Walk"},
      {std::nullopt, " \t ", "Item"},
      {2, "Hero", "Hero 2"},
      {1, "Hero", "Hero"},
      {std::nullopt, "Bird copy", "Bird copy 3"},
      {std::nullopt, "Bird", "Bird"},
      {std::nullopt, std::string(300, 'x'), std::string(248, 'x')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unique_library_item_name(doc, c.folder, c.proposed), c.expected) << c.proposed;

  // A taken 300-character name keeps 248 characters before its number.
  doc.library.push_back(symbol(14, std::string(248, 'x')));
  EXPECT_EQ(unique_library_item_name(doc, std::nullopt, std::string(300, 'x')),
            std::string(248, 'x') + " 2");
}

TEST(NextFreeNumberedName, TakesTheFirstFreeNumber) {
  Document doc = library_document();
  add_folder(doc, 50, "Folder 1", std::nullopt);
  add_folder(doc, 51, "folder 2", std::nullopt);
  EXPECT_EQ(next_free_numbered_name(doc, std::nullopt, "Folder", 1), "Folder 3");
  EXPECT_EQ(next_free_numbered_name(doc, std::nullopt, "Folder", 0), "Folder 3");
  EXPECT_EQ(next_free_numbered_name(doc, std::nullopt, "Symbol", 3), "Symbol 3");
  EXPECT_EQ(next_free_numbered_name(doc, 4, "Folder", 1), "Folder 1");
  EXPECT_EQ(next_free_numbered_name(doc, std::nullopt, "Big", UINT64_MAX),
            "Big 18446744073709551615");
}

// ---- Lookups

TEST(LibraryItemLookups, NameFolderAndPath) {
  const Document doc = library_document();
  struct Case {
    LibraryItem item;
    std::optional<std::string> name;
    std::optional<std::uint64_t> folder;
    std::string path;
  };
  const Case cases[] = {
      {{K::symbol, 10}, "hero", 2, "Art/Characters/hero"},
      {{K::symbol, 11}, "Tree", std::nullopt, "Tree"},
      {{K::bitmap, 20}, "Sky", 1, "Art/Sky"},
      {{K::data, 40}, "Scores", 3, "Art/Characters/Faces/Scores"},
      {{K::folder, 3}, "Faces", 2, "Art/Characters/Faces"},
      {{K::folder, 1}, "Art", std::nullopt, "Art"},
      {{K::symbol, 99}, std::nullopt, std::nullopt, ""},
      {{K::sound, 10}, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library_item_name(doc, c.item), c.name) << c.path;
    EXPECT_EQ(library_item_folder(doc, c.item), c.folder) << c.path;
    EXPECT_EQ(library_item_path(doc, c.item), c.path);
  }
  EXPECT_EQ(media_item_name(doc, K::data, 40), "Scores");
  EXPECT_EQ(media_item_name(doc, K::folder, 1), std::nullopt);
}

// ---- Folder chains

TEST(LibraryFolderChain, StopsAtLoopsAndThirtyTwoIds) {
  Document doc = library_document();
  add_folder(doc, 60, "A", 61);
  add_folder(doc, 61, "B", 60);  // a parent loop
  add_folder_chain(doc, 200, 40);

  EXPECT_EQ(library_folder_chain(doc, 3), (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(library_folder_chain(doc, 60), (std::vector<std::uint64_t>{61, 60}));
  EXPECT_TRUE(library_folder_chain(doc, 999).empty());

  const std::vector<std::uint64_t> deep = library_folder_chain(doc, 239);
  ASSERT_EQ(deep.size(), 32u);
  EXPECT_EQ(deep.front(), 208u);  // the innermost 32, outermost first
  EXPECT_EQ(deep.back(), 239u);
  EXPECT_EQ(library_folder_depth(doc, 239), 32u);
}

TEST(LibraryFolderChain, ContainsAndHeight) {
  Document doc = library_document();
  EXPECT_TRUE(library_folder_contains(doc, 3, 1));
  EXPECT_TRUE(library_folder_contains(doc, 2, 2));
  EXPECT_FALSE(library_folder_contains(doc, 1, 3));
  EXPECT_FALSE(library_folder_contains(doc, 4, 2));

  EXPECT_EQ(library_folder_height(doc, 1), 3u);
  EXPECT_EQ(library_folder_height(doc, 2), 2u);
  EXPECT_EQ(library_folder_height(doc, 4), 1u);
  EXPECT_EQ(library_folder_height(doc, 999), 1u);

  add_folder(doc, 60, "A", 61);
  add_folder(doc, 61, "B", 60);
  EXPECT_EQ(library_folder_height(doc, 60), 1u);  // loops end, they do not hang
}

TEST(LibraryFolderSubtreeItems, ListsFoldersBelowThenTheFolderThenItsItems) {
  Document doc = library_document();
  EXPECT_EQ(library_folder_subtree_items(doc, 1), (std::vector<LibraryItem>{{K::folder, 2},
                                                                            {K::folder, 3},
                                                                            {K::folder, 4},
                                                                            {K::folder, 1},
                                                                            {K::symbol, 10},
                                                                            {K::bitmap, 20},
                                                                            {K::data, 40}}));
  EXPECT_EQ(library_folder_subtree_items(doc, 4), (std::vector<LibraryItem>{{K::folder, 4}}));
  EXPECT_TRUE(library_folder_subtree_items(doc, 999).empty());
}

// ---- Refusals

TEST(LibraryFolderRefusals, CapsDepthCountAndSelfNesting) {
  Document doc = library_document();
  add_folder_chain(doc, 200, 30);       // 200 .. 229, depth of 229 is 30
  add_folder_chain(doc, 300, 32);       // 331 lies 32 deep
  const LibraryItem art{K::folder, 1};  // height 3

  struct Case {
    LibraryItem item;
    std::optional<std::uint64_t> target;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {art, 3, "\u201cArt\u201d can't go inside itself"},
      {art, 1, "\u201cArt\u201d can't go inside itself"},
      {{K::folder, 2}, 2, "\u201cCharacters\u201d can't go inside itself"},
      {art, 229, "folders nest at most 32 deep"},  // 30 + 3
      {art, 228, std::nullopt},                    // 29 + 3
      {art, std::nullopt, std::nullopt},
      {{K::folder, 3}, 4, std::nullopt},
      {{K::symbol, 10}, 331, std::nullopt},  // items add no level
  };
  for (const Case& c : cases)
    EXPECT_EQ(library_move_refusal(doc, c.item, c.target), c.refusal);

  EXPECT_EQ(library_new_folder_refusal(doc, 331), "folders nest at most 32 deep");
  EXPECT_EQ(library_new_folder_refusal(doc, 330), std::nullopt);
  EXPECT_EQ(library_new_folder_refusal(doc, std::nullopt), std::nullopt);

  auto& folders = library_tree_make_mut(doc.library_tree).folders;
  while (folders.size() < kMaxLibraryFolders)
    folders.push_back({1000 + folders.size(), "x", std::nullopt});
  EXPECT_EQ(library_new_folder_refusal(doc, std::nullopt),
            "the Library holds at most 10,000 folders");
}

// ---- Moving

TEST(SetLibraryItemFolder, MovesEachKindAndCopiesOnlyTheEditedRecords) {
  Document doc = library_document();
  const Document before = clone_document(doc);

  set_library_item_folder(doc, {K::symbol, 10}, std::nullopt);
  set_library_item_folder(doc, {K::symbol, 11}, 4);
  set_library_item_folder(doc, {K::data, 40}, 1);
  set_library_item_folder(doc, {K::folder, 3}, 4);

  EXPECT_EQ(library_item_folder(doc, {K::symbol, 10}), std::nullopt);
  EXPECT_FALSE(doc.library_tree->placed.contains({K::symbol, 10}));
  EXPECT_EQ(library_item_folder(doc, {K::symbol, 11}), 4u);
  EXPECT_EQ(library_item_folder(doc, {K::data, 40}), 1u);
  EXPECT_EQ(library_item_path(doc, {K::folder, 3}), "Art/Props/Faces");

  // The snapshot still sees the old Library.
  EXPECT_EQ(library_item_folder(before, {K::symbol, 10}), 2u);
  EXPECT_EQ(library_item_folder(before, {K::data, 40}), 3u);
  EXPECT_EQ(library_item_path(before, {K::folder, 3}), "Art/Characters/Faces");

  // Nothing to do leaves the shared tree alone.
  const Document again = clone_document(doc);
  set_library_item_folder(doc, {K::symbol, 11}, 4);
  set_library_item_folder(doc, {K::folder, 999}, 1);
  set_library_item_folder(doc, {K::data, 999}, 1);
  EXPECT_TRUE(doc.library_tree.same(again.library_tree));
  EXPECT_TRUE(doc.data.same(again.data));
}

// ---- Folder paths

TEST(LibraryFolderForPath, CreatesMissingFoldersAndReusesOthersIgnoringCase) {
  Document doc = new_document();
  doc.next_id = 100;
  const auto art_characters = library_folder_for_path(doc, " /Art//Characters/ ");
  ASSERT_TRUE(art_characters);
  EXPECT_EQ(*art_characters, 101u);
  EXPECT_EQ(library_item_path(doc, {K::folder, 101}), "Art/Characters");
  EXPECT_EQ(doc.next_id, 102u);

  EXPECT_EQ(library_folder_for_path(doc, "ART/characters").value(), 101u);
  EXPECT_EQ(library_folder_for_path(doc, "Characters").value(), 102u);
  EXPECT_EQ(doc.library_tree->folders.size(), 3u);

  EXPECT_EQ(library_folder_for_path(doc, " / // ").value(), std::nullopt);
  EXPECT_EQ(doc.library_tree->folders.size(), 3u);

  // Pieces are cut to 256 characters.
  const auto long_piece = library_folder_for_path(doc, std::string(300, 'z'));
  ASSERT_TRUE(long_piece && *long_piece);
  EXPECT_EQ(library_item_name(doc, {K::folder, **long_piece}), std::string(256, 'z'));
}

TEST(LibraryFolderForPath, UsesThirtyTwoPiecesAndStopsAtTheFolderCap) {
  Document doc = new_document();
  std::string path;
  for (int i = 0; i < 40; ++i)
    path += "p" + std::to_string(i) + "/";
  const auto deepest = library_folder_for_path(doc, path);
  ASSERT_TRUE(deepest && *deepest);
  EXPECT_EQ(library_folder_depth(doc, **deepest), 32u);
  EXPECT_EQ(doc.library_tree->folders.size(), 32u);
  EXPECT_EQ(library_item_name(doc, {K::folder, **deepest}), "p31");

  Document full = new_document();
  auto& folders = library_tree_make_mut(full.library_tree).folders;
  for (std::uint64_t i = 0; i < kMaxLibraryFolders - 1; ++i)
    folders.push_back({1000 + i, "f" + std::to_string(i), std::nullopt});
  full.next_id = 50000;
  // One more folder fits; the path then lands in the deepest folder reached.
  EXPECT_EQ(library_folder_for_path(full, "f3/a/b").value(), 50000u);
  EXPECT_EQ(full.library_tree->folders.size(), kMaxLibraryFolders);
  EXPECT_EQ(library_item_path(full, {K::folder, 50000}), "f3/a");
}

TEST(LibraryFolderForPath, RunningOutOfIdsLeavesTheDocumentAsItWas) {
  for (std::uint64_t next : {kIdsExhausted, kIdsExhausted - 1}) {
    Document doc = library_document();
    doc.next_id = next;
    const Document before = clone_document(doc);
    const auto result = library_folder_for_path(doc, "Art/New/Newer");
    EXPECT_FALSE(result) << next;
    EXPECT_TRUE(doc.library_tree.same(before.library_tree));
    EXPECT_EQ(doc.next_id, next);
  }
}

// ---- Timeline copy and duplicates

Shared<Element> element(std::uint64_t id) {
  Element e;
  e.id = id;
  e.kind = Camera{};
  return Shared<Element>::make(std::move(e));
}

Shared<Keyframe> keyframe(std::vector<Shared<Element>> elements) {
  Keyframe kf;
  kf.elements = std::move(elements);
  return Shared<Keyframe>::make(std::move(kf));
}

// Layer 1 with elements 7 and 8 on its first keyframe and 7 again (a tween
// target) on its second, an armature whose bone runs from 7 to 8 inside
// shape 8; layer 2, a child of layer 1, with element 9.
Timeline copy_source() {
  Layer first;
  first.id = 1;
  Keyframe tweened;
  tweened.elements = {element(7)};
  tweened.motion.emplace();
  tweened.motion->target = 7;
  first.keyframes = {keyframe({element(7), element(8)}),
                     Shared<Keyframe>::make(std::move(tweened))};
  ArmatureIn armature;
  Bone bone;
  bone.id = 5;
  bone.parent = 7;
  bone.child = 8;
  bone.shape = 8;
  armature.bones = {bone};
  Skin skin;
  skin.shape = 8;
  armature.skins = {skin};
  first.armature = Shared<ArmatureIn>::make(std::move(armature));
  Layer second;
  second.id = 2;
  second.parent = 1;
  second.rig_parent = 1;
  second.keyframes = {keyframe({element(9)})};
  Timeline t;
  t.layers = {Shared<Layer>::make(std::move(first)), Shared<Layer>::make(std::move(second))};
  return t;
}

TEST(TimelineCopyFreshIds, RenumbersInOrderAndFollowsReferences) {
  Document doc = new_document();
  doc.next_id = 100;
  const Timeline source = copy_source();
  const auto copy = timeline_copy_fresh_ids(source, doc);
  ASSERT_TRUE(copy);
  EXPECT_EQ(doc.next_id, 105u);

  const Layer& first = *copy->layers[0];
  const Layer& second = *copy->layers[1];
  EXPECT_EQ(first.id, 100u);
  EXPECT_EQ(first.keyframes[0]->elements[0]->id, 101u);
  EXPECT_EQ(first.keyframes[0]->elements[1]->id, 102u);
  EXPECT_EQ(first.keyframes[1]->elements[0]->id, 101u);  // kept across keyframes
  EXPECT_EQ(first.keyframes[1]->motion->target, 101u);
  EXPECT_EQ(first.armature->bones[0].parent, 101u);
  EXPECT_EQ(first.armature->bones[0].child, 102u);
  EXPECT_EQ(first.armature->bones[0].shape, std::optional<std::uint64_t>{102});
  EXPECT_EQ(first.armature->skins[0].shape, 102u);
  EXPECT_EQ(second.id, 103u);
  EXPECT_EQ(second.parent, std::optional<std::uint64_t>{100});
  EXPECT_EQ(second.rig_parent, std::optional<std::uint64_t>{100});
  EXPECT_EQ(second.keyframes[0]->elements[0]->id, 104u);

  // The source is untouched.
  EXPECT_EQ(source.layers[0]->id, 1u);
  EXPECT_EQ(source.layers[0]->keyframes[1]->motion->target, 7u);
  EXPECT_EQ(source.layers[0]->armature->bones[0].parent, 7u);
  EXPECT_EQ(source.layers[1]->keyframes[0]->elements[0]->id, 9u);
}

TEST(TimelineCopyFreshIds, CounterOfZeroStartsAtOneAndExhaustionFails) {
  Document doc = new_document();
  doc.next_id = 0;
  const auto copy = timeline_copy_fresh_ids(copy_source(), doc);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->layers[0]->id, 1u);
  EXPECT_EQ(doc.next_id, 6u);

  // Four ids are left where five are needed: nothing is handed out.
  doc.next_id = kIdsExhausted - 4;
  EXPECT_FALSE(timeline_copy_fresh_ids(copy_source(), doc));
  EXPECT_EQ(doc.next_id, kIdsExhausted - 4);
}

TEST(DuplicateSymbol, InsertsAnUnlinkedCopyBesideTheSourceInItsFolder) {
  Document doc = library_document();
  Symbol& hero = symbol_make_mut(doc.library[0]);
  hero.linkage = Linkage{"game.Hero", ""};
  hero.kind = SymbolKind::MovieClip;
  hero.scale_grid = ScaleGrid{1, 2, 3, 4};
  hero.timeline = copy_source();

  const auto id = duplicate_symbol(doc, 10, "hero copy");
  ASSERT_TRUE(id && *id);
  EXPECT_EQ(**id, 100u);
  EXPECT_EQ(doc.next_id, 106u);  // the symbol, then five timeline ids
  ASSERT_EQ(doc.library.size(), 3u);
  const Symbol& copy = *doc.library[1];
  EXPECT_EQ(copy.id, 100u);
  EXPECT_EQ(copy.name, "hero copy");
  EXPECT_FALSE(copy.linkage);
  EXPECT_EQ(copy.kind, SymbolKind::MovieClip);
  EXPECT_EQ(copy.scale_grid, (ScaleGrid{1, 2, 3, 4}));
  EXPECT_EQ(copy.timeline.layers[0]->id, 101u);
  EXPECT_EQ(library_item_folder(doc, {K::symbol, 100}), 2u);
  EXPECT_TRUE(doc.library[0]->linkage);

  // A top-level source gives a top-level copy.
  const auto tree_copy = duplicate_symbol(doc, 11, "Tree copy");
  ASSERT_TRUE(tree_copy && *tree_copy);
  EXPECT_EQ(library_item_folder(doc, {K::symbol, **tree_copy}), std::nullopt);
  EXPECT_EQ(doc.library[3]->id, **tree_copy);
}

TEST(DuplicateSymbol, UnknownIdAndExhaustedIdsChangeNothing) {
  Document doc = library_document();
  const auto missing = duplicate_symbol(doc, 999, "x");
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, std::nullopt);

  symbol_make_mut(doc.library[0]).timeline = copy_source();
  doc.next_id = kIdsExhausted - 3;  // enough for the symbol, not for its timeline
  const Document before = clone_document(doc);
  EXPECT_FALSE(duplicate_symbol(doc, 10, "hero copy"));
  EXPECT_EQ(doc.next_id, kIdsExhausted - 3);
  EXPECT_EQ(doc.library.size(), before.library.size());
  EXPECT_TRUE(doc.library_tree.same(before.library_tree));
}

}  // namespace
}  // namespace kestrova
