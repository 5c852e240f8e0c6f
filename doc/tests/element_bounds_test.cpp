#include "doc/element_bounds.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "doc/color_effect_ops.hpp"
#include "doc/document.hpp"
#include "doc/library_ops.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kSqrt2 = 1.4142135f;
const Rect kEmpty{};

using Elements = std::vector<Shared<Element>>;

void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.min_x, want.min_x) << what;
  EXPECT_FLOAT_EQ(got.min_y, want.min_y) << what;
  EXPECT_FLOAT_EQ(got.max_x, want.max_x) << what;
  EXPECT_FLOAT_EQ(got.max_y, want.max_y) << what;
}

// The empty box, exactly: (+inf, +inf, -inf, -inf).
void expect_empty(const Rect& got, const std::string& what) {
  EXPECT_EQ(got, kEmpty) << what;
}

Shared<Element> shape_element(Path path, std::optional<Stroke> stroke = {}, Affine transform = {},
                              std::uint64_t id = 1) {
  Shape shape;
  shape.path = Shared<Path>::make(std::move(path));
  shape.stroke = std::move(stroke);
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

// The square (x, y)-(x + side, y + side) as lines.
Path square(float x, float y, float side) {
  return Path{PathCmd::move_to({x, y}), PathCmd::line_to({x + side, y}),
              PathCmd::line_to({x + side, y + side}), PathCmd::line_to({x, y + side}),
              PathCmd::close()};
}

Shared<Element> instance_of(std::uint64_t symbol, Affine transform = {}, std::uint64_t id = 1) {
  SymbolInstance instance;
  instance.symbol = symbol;
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = instance;
  return Shared<Element>::make(std::move(e));
}

Shared<Element> group_of(Elements members, Affine transform = {}, std::uint64_t id = 1) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = new_group_content(900, std::move(members));
  return Shared<Element>::make(std::move(e));
}

Shared<Keyframe> keyframe_of(std::uint32_t start, Elements elements) {
  Keyframe k;
  k.start = start;
  k.elements = std::move(elements);
  return Shared<Keyframe>::make(std::move(k));
}

Shared<Layer> layer_of(std::vector<Shared<Keyframe>> keyframes) {
  Layer layer;
  layer.keyframes = std::move(keyframes);
  return Shared<Layer>::make(std::move(layer));
}

Shared<Symbol> symbol_of(std::uint64_t id, std::vector<Shared<Layer>> layers) {
  Symbol symbol;
  symbol.id = id;
  symbol.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(symbol));
}

Stroke stroke_of(float width, LineCap cap, LineJoin join, float miter_limit = 3,
                 Dash dash = SolidDash{}) {
  Stroke s;
  s.width = width;
  s.style.cap = cap;
  s.style.join = join;
  s.style.miter_limit = miter_limit;
  s.style.dash = std::move(dash);
  return s;
}

Stroke with_profile(Stroke s, std::vector<WidthPoint> points) {
  s.profile = Shared<std::vector<WidthPoint>>::make(std::move(points));
  return s;
}

Rect bounds_of(const Document& doc, const Element& e, BoundsBudget& budget) {
  return element_bounds(doc, e, e.transform, 0, budget);
}

Rect bounds_of(const Document& doc, const Element& e) {
  BoundsBudget budget;
  return bounds_of(doc, e, budget);
}

TEST(ElementBounds, ShapeGrowsByTheStrokeReach) {
  using C = LineCap;
  using J = LineJoin;
  struct Case {
    std::string name;
    std::optional<Stroke> stroke;
    float outset;
  };
  const std::vector<Case> cases = {
      {"no stroke", std::nullopt, 0},
      {"round cap, miter 4", stroke_of(10, C::round, J::miter, 4), 20},
      {"round cap, bevel", stroke_of(10, C::round, J::bevel), 5},
      {"round cap, round join", stroke_of(10, C::round, J::round), 5},
      {"butt cap, bevel", stroke_of(10, C::butt, J::bevel), 5},
      {"square cap, bevel", stroke_of(10, C::square, J::bevel), 5 * kSqrt2},
      {"square cap, dotted", stroke_of(10, C::square, J::bevel, 3, DottedDash{2}), 5},
      {"square cap beats miter 1", stroke_of(10, C::square, J::miter, 1), 5 * kSqrt2},
      {"miter limit held to 100", stroke_of(10, C::round, J::miter, 500), 500},
      {"miter limit held to 1", stroke_of(10, C::round, J::miter, 0.25f), 5},
      {"infinite miter limit held to 100", stroke_of(10, C::round, J::miter, kInf), 500},
      {"NaN miter limit leaves the cap's reach", stroke_of(10, C::square, J::miter, kNaN),
       5 * kSqrt2},
      {"NaN miter limit, round cap", stroke_of(10, C::round, J::miter, kNaN), 5},
      {"profile peak 2.5",
       with_profile(stroke_of(10, C::round, J::round), {{0, 1, 2.5f}, {1, 2, 0.5f}}), 12.5f},
      {"profile NaN skipped",
       with_profile(stroke_of(10, C::round, J::round), {{0, kNaN, 2}, {1, 1, kNaN}}), 10},
      {"present profile with no points", with_profile(stroke_of(10, C::round, J::round), {}), 0},
      {"negative width", stroke_of(-10, C::square, J::miter, 4), 0},
      {"infinite width", stroke_of(kInf, C::square, J::miter, 4), 0},
      {"NaN width", stroke_of(kNaN, C::square, J::miter, 4), 0},
  };
  const Document doc;
  for (const Case& c : cases) {
    // The outset is applied before the transform: a scale of 2 doubles it.
    const Affine t{{2, 0, 0, 2, 100, -50}};
    const Shared<Element> e = shape_element(square(0, 0, 10), c.stroke, t);
    const float o = c.outset;
    expect_rect(bounds_of(doc, *e), {100 - 2 * o, -50 - 2 * o, 120 + 2 * o, -30 + 2 * o}, c.name);
  }
}

TEST(ElementBounds, ShapeBoxCoversControlPointsAndSkipsNaN) {
  struct Case {
    std::string name;
    Path path;
    Affine transform;
    Rect want;
  };
  const Affine turn{{0, 1, -1, 0, 0, 0}};  // 90°: (x, y) -> (-y, x)
  const std::vector<Case> cases = {
      {"quad control point counts",
       Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({5, 20}, {10, 0})},
       {},
       {0, 0, 10, 20}},
      {"cubic control points count",
       Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({-3, 4}, {12, -6}, {10, 0})},
       {},
       {-3, -6, 12, 4}},
      {"NaN skipped on its own axis",
       Path{PathCmd::move_to({kNaN, 0}), PathCmd::line_to({3, 5}), PathCmd::line_to({4, kNaN})},
       {},
       {3, 0, 4, 5}},
      {"turned box", square(0, 0, 10), turn, {-10, 0, 0, 10}},
      {"a single point is a box", Path{PathCmd::move_to({2, 3})}, {}, {2, 3, 2, 3}},
  };
  const Document doc;
  for (const Case& c : cases) {
    expect_rect(bounds_of(doc, *shape_element(c.path, std::nullopt, c.transform)), c.want, c.name);
  }
}

// A box that is empty on one axis only says nothing about the other: the
// answer is the empty box, never local numbers on the live axis.
TEST(ElementBounds, EmptyOnEitherAxisIsTheEmptyBox) {
  const Stroke wide = stroke_of(10, LineCap::round, LineJoin::round);
  struct Case {
    std::string name;
    Path path;
    std::optional<Stroke> stroke;
    Affine transform;
  };
  const std::vector<Case> cases = {
      {"empty path", Path{}, std::nullopt, {}},
      {"empty path with a stroke", Path{}, wide, {}},
      {"only a close", Path{PathCmd::close()}, wide, {}},
      {"every x NaN", Path{PathCmd::move_to({kNaN, 0}), PathCmd::line_to({kNaN, 5})}, wide,
       Affine::translate(100, 100)},
      {"every y NaN, turned", Path{PathCmd::move_to({0, kNaN}), PathCmd::line_to({5, kNaN})},
       std::nullopt, Affine{{0, 1, -1, 0, 7, 7}}},
      {"NaN outset: zero width times an infinite profile",
       square(0, 0, 1),
       with_profile(stroke_of(0, LineCap::round, LineJoin::round), {{0, kInf, 1}}),
       {}},
  };
  const Document doc;
  for (const Case& c : cases) {
    expect_empty(bounds_of(doc, *shape_element(c.path, c.stroke, c.transform)), c.name);
  }
  // A shape without a path record draws nothing either.
  Element bare;
  bare.kind = Shape{};
  expect_empty(bounds_of(doc, bare), "no path");
}

TEST(ElementBounds, TextBoxAndCamera) {
  struct Case {
    std::string name;
    float w, h;
    Affine transform;
    Rect want;
  };
  const std::vector<Case> cases = {
      {"negative width is 0", -5, 20, Affine::translate(10, 10), {10, 10, 10, 30}},
      {"NaN height is 0", 8, kNaN, {}, {0, 0, 8, 0}},
      {"scaled", 4, 2, Affine::scale(-2, 3), {-8, 0, 0, 6}},
  };
  const Document doc;
  for (const Case& c : cases) {
    TextBlock block;
    block.box_width = c.w;
    block.box_height = c.h;
    Element e;
    e.transform = c.transform;
    e.kind = Shared<TextBlock>::make(std::move(block));
    expect_rect(bounds_of(doc, e), c.want, c.name);
  }

  Element camera;
  camera.kind = Camera{};
  BoundsBudget budget;
  expect_empty(bounds_of(doc, camera, budget), "camera");
  EXPECT_EQ(budget.remaining, kBoundsBudgetUnits - 1);
}

TEST(ElementBounds, SymbolWalksTheFirstKeyframeOfEachLayer) {
  Document doc;
  doc.library.push_back(symbol_of(5, {}));
  doc.library.push_back(symbol_of(
      7, {
             layer_of({}),  // no keyframes: nothing
             // The first keyframe counts whatever frame it starts at; later
             // ones do not.
             layer_of({keyframe_of(4, {shape_element(square(0, 0, 10))}),
                       keyframe_of(9, {shape_element(square(500, 500, 1))})}),
             layer_of({keyframe_of(
                 0, {shape_element(square(0, 0, 2), std::nullopt, Affine::translate(-5, 30))})}),
         }));
  BoundsBudget budget;
  const Shared<Element> e = instance_of(7, Affine{{2, 0, 0, 2, 1, 1}});
  expect_rect(bounds_of(doc, *e, budget), {-9, 1, 21, 65}, "instance");
  // Instance 1, three layers 3, two shapes 2.
  EXPECT_EQ(budget.remaining, kBoundsBudgetUnits - 6);

  expect_empty(bounds_of(doc, *instance_of(5)), "symbol without layers");
  BoundsBudget missing_budget;
  expect_empty(bounds_of(doc, *instance_of(99), missing_budget), "missing symbol");
  EXPECT_EQ(missing_budget.remaining, kBoundsBudgetUnits - 1);
  EXPECT_FALSE(missing_budget.exhausted);
}

TEST(ElementBounds, GroupMergesItsMembers) {
  const Document doc;
  const Shared<Element> group =
      group_of({shape_element(square(0, 0, 10)),
                shape_element(square(0, 0, 4), std::nullopt, Affine::translate(-6, 20))},
               Affine::translate(10, 0));
  expect_rect(bounds_of(doc, *group), {4, 0, 20, 24}, "group");

  Element camera;
  camera.kind = Camera{};
  const Shared<Element> hollow =
      group_of({Shared<Element>::make(camera), group_of({}), instance_of(42)});
  expect_empty(bounds_of(doc, *hollow), "nothing drawable");
}

TEST(ElementBounds, ShapeCostGrowsWithItsCommands) {
  struct Case {
    std::size_t commands;
    std::uint32_t cost;
  };
  const std::vector<Case> cases = {{1, 1}, {255, 1}, {256, 2}, {511, 2}, {512, 3}};
  const Document doc;
  for (const Case& c : cases) {
    Path path;
    path.move_to({0, 0});
    for (std::size_t i = 1; i < c.commands; ++i)
      path.line_to({static_cast<float>(i), 0});
    BoundsBudget budget;
    bounds_of(doc, *shape_element(std::move(path)), budget);
    EXPECT_EQ(budget.remaining, kBoundsBudgetUnits - c.cost) << c.commands << " commands";
  }
}

TEST(ElementBounds, LibrarySearchIsCharged) {
  // Passing over 1024 symbols costs one unit more, whether or not one matches.
  Document doc;
  for (std::uint64_t id = 1; id <= 2049; ++id)
    doc.library.push_back(symbol_of(id, {}));
  struct Case {
    std::string name;
    std::uint64_t symbol;
    std::uint32_t cost;
  };
  const std::vector<Case> cases = {
      {"first", 1, 1},
      {"position 1023", 1024, 1},
      {"position 1024", 1025, 2},
      {"position 2048", 2049, 3},
      {"missing: the whole list", 5000, 3},
  };
  for (const Case& c : cases) {
    BoundsBudget budget;
    expect_empty(bounds_of(doc, *instance_of(c.symbol), budget), c.name);
    EXPECT_EQ(budget.remaining, kBoundsBudgetUnits - c.cost) << c.name;
  }

  // Entering the instance takes the last unit; the search then can't be paid.
  BoundsBudget short_budget{1, false};
  expect_empty(bounds_of(doc, *instance_of(2049), short_budget), "unpaid search");
  EXPECT_TRUE(short_budget.exhausted);
  EXPECT_EQ(short_budget.remaining, 0u);
}

TEST(ElementBounds, BudgetRunsOutWhileLayersAreWalked) {
  Document doc;
  std::vector<Shared<Layer>> layers;
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i * 10);
    layers.push_back(layer_of({keyframe_of(0, {shape_element(square(x, 0, 1))})}));
  }
  doc.library.push_back(symbol_of(3, std::move(layers)));

  // Instance 1, first layer 1, its shape 1: the second layer finds nothing left.
  BoundsBudget budget{3, false};
  expect_rect(bounds_of(doc, *instance_of(3), budget), {0, 0, 1, 1}, "partial");
  EXPECT_TRUE(budget.exhausted);
  EXPECT_EQ(budget.remaining, 0u);

  // An exhausted budget answers the empty box at once, even with units left.
  BoundsBudget spent{500, true};
  expect_empty(bounds_of(doc, *shape_element(square(0, 0, 1)), spent), "exhausted");
  EXPECT_EQ(spent.remaining, 0u);

  // Too deep: empty, and the budget is not touched.
  BoundsBudget deep;
  const Shared<Element> s = shape_element(square(0, 0, 1));
  expect_empty(element_bounds(doc, *s, {}, kMaxElementNesting + 1, deep), "depth 33");
  EXPECT_EQ(deep.remaining, kBoundsBudgetUnits);
  expect_rect(element_bounds(doc, *s, {}, kMaxElementNesting, deep), {0, 0, 1, 1}, "depth 32");
}

TEST(ElementBounds, SelfNestingSymbolStopsAtDepth32) {
  // Symbol 1 holds a unit square and an instance of itself one unit right:
  // squares are drawn at depths 1..32, so 32 of them side by side.
  Document doc;
  doc.library.push_back(symbol_of(
      1, {layer_of({keyframe_of(
             0, {shape_element(square(0, 0, 1)), instance_of(1, Affine::translate(1, 0))})})}));
  BoundsBudget budget;
  expect_rect(bounds_of(doc, *instance_of(1), budget), {0, 0, 32, 1}, "self nesting");
  EXPECT_FALSE(budget.exhausted);

  // Through a group too.
  Document grouped;
  grouped.library.push_back(symbol_of(
      1, {layer_of({keyframe_of(0, {group_of({shape_element(square(0, 0, 1)),
                                              instance_of(1, Affine::translate(1, 0))})})})}));
  const Rect r = bounds_of(grouped, *instance_of(1));
  EXPECT_TRUE(std::isfinite(r.min_x) && std::isfinite(r.max_x)) << "grouped self nesting";
}

TEST(ElementBounds, FanOutStopsAtTheBudget) {
  // Eight instances of itself per level: 8^32 elements, cut at one million units.
  Elements children;
  for (int i = 0; i < 8; ++i)
    children.push_back(instance_of(1, Affine::translate(static_cast<float>(i), 0)));
  children.push_back(shape_element(square(0, 0, 1)));
  Document doc;
  doc.library.push_back(symbol_of(1, {layer_of({keyframe_of(0, std::move(children))})}));

  BoundsBudget budget;
  const Rect r = bounds_of(doc, *instance_of(1), budget);
  EXPECT_TRUE(budget.exhausted);
  EXPECT_EQ(budget.remaining, 0u);
  EXPECT_FALSE(r.empty());
  EXPECT_TRUE(std::isfinite(r.min_x) && std::isfinite(r.max_x));
  // Further calls with the spent budget answer at once.
  expect_empty(bounds_of(doc, *shape_element(square(0, 0, 1)), budget), "after");
}

TEST(ElementPlacedUnder, WithoutPlacementIsTheSameRecord) {
  const Shared<Element> e = shape_element(square(0, 0, 1));
  EXPECT_TRUE(element_placed_under(std::nullopt, e).same(e));
}

TEST(ElementPlacedUnder, ComposesTransformAndEffect) {
  Element source;
  source.id = 77;
  source.name = "wheel";
  source.transform = Affine::scale(2, 2);
  source.color = BrightnessEffect{0.5f};
  Shape shape;
  shape.path = Shared<Path>::make(square(0, 0, 1));
  source.kind = std::move(shape);
  const Shared<Element> e = Shared<Element>::make(source);

  const Placement placement{Affine::translate(10, 0), AlphaEffect{0.5f}};
  const Shared<Element> placed = element_placed_under(placement, e);
  ASSERT_FALSE(placed.same(e));
  EXPECT_EQ(placed->id, 77u);
  EXPECT_EQ(placed->name, "wheel");
  // The element's own scale first, then the placement's shift.
  EXPECT_EQ(placed->transform, (Affine{{2, 0, 0, 2, 10, 0}}));
  EXPECT_EQ(placed->color, color_effect_compose(AlphaEffect{0.5f}, BrightnessEffect{0.5f}));
  // The content is the same shape, its path still shared.
  ASSERT_EQ(placed->kind_index(), ElementKindIndex::Shape);
  EXPECT_TRUE(std::get<Shape>(placed->kind).path.same(std::get<Shape>(e->kind).path));
  // The source is untouched.
  EXPECT_EQ(e->transform, Affine::scale(2, 2));
}

TEST(ExpandGroupElements, ListWithoutGroupsIsReturnedAsItIs) {
  Elements list = {shape_element(square(0, 0, 1)), instance_of(3)};
  const Shared<Element>* buffer = list.data();
  const Elements copy = list;
  const Elements out = expand_group_elements(std::move(list));
  EXPECT_EQ(out.data(), buffer);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].same(copy[0]));
  EXPECT_TRUE(out[1].same(copy[1]));
}

TEST(ExpandGroupElements, GroupsBecomeTheirPlacedMembers) {
  const Shared<Element> a = shape_element(square(0, 0, 1), std::nullopt, {}, 11);
  const Shared<Element> b = shape_element(square(0, 0, 1), std::nullopt, Affine::scale(3, 3), 12);
  const Shared<Element> loose = instance_of(3, Affine::translate(1, 1), 13);
  const Elements out =
      expand_group_elements({group_of({a, b}, Affine::translate(10, 0), 20), loose});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]->id, 11u);
  EXPECT_EQ(out[0]->transform, Affine::translate(10, 0));
  EXPECT_EQ(out[1]->id, 12u);
  EXPECT_EQ(out[1]->transform, (Affine{{3, 0, 0, 3, 10, 0}}));
  EXPECT_TRUE(out[2].same(loose));

  // Nested groups place their members under both transforms.
  const Elements nested = expand_group_elements(
      {group_of({group_of({a}, Affine::translate(0, 5), 21)}, Affine::translate(10, 0), 22)});
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0]->transform, Affine::translate(10, 5));
}

TEST(ExpandGroupElements, GroupsBeyondDepth32AreLeftOut) {
  // A shape wrapped in `levels` groups: the outermost group sits at depth 0,
  // so 32 groups place the shape and 33 leave it out.
  const auto wrapped = [](int levels) {
    Shared<Element> e = shape_element(square(0, 0, 1), std::nullopt, {}, 5);
    for (int i = 0; i < levels; ++i)
      e = group_of({e});
    return e;
  };
  const Elements kept = expand_group_elements({wrapped(32)});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->id, 5u);
  EXPECT_TRUE(expand_group_elements({wrapped(33)}).empty());
}

}  // namespace
}  // namespace kestrova
