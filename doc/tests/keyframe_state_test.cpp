#include "doc/keyframe_state.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "doc/document.hpp"
#include "doc/tween_progress.hpp"
#include "geom/flatten.hpp"

namespace kestrova {
namespace {

Path polyline_path(std::vector<Vec2> points, bool closed) {
  Path p;
  p.move_to(points.front());
  for (std::size_t i = 1; i < points.size(); ++i)
    p.line_to(points[i]);
  if (closed) p.close();
  return p;
}

Path square_path() {
  return polyline_path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
}

Shared<Element> shape(std::uint64_t id, float x, Path path = square_path(), bool line = false) {
  Element e;
  e.id = id;
  e.transform = Affine::translate(x, 0);
  Shape s;
  s.path = make_shared_record<Path>(std::move(path));
  s.merge = true;
  if (line) {
    s.stroke = Stroke{};
  } else {
    s.fill = Paint{SolidPaint{{0, 0, 1, 1}}};
  }
  e.kind = std::move(s);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> line(std::uint64_t id, std::vector<Vec2> points) {
  return shape(id, 0, polyline_path(std::move(points), false), true);
}

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration,
                          std::vector<Shared<Element>> elements,
                          std::optional<TweenKind> tween = std::nullopt) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.elements = std::move(elements);
  if (tween) {
    k.tween = Tween{};
    k.tween->kind = *tween;
  }
  return make_shared_record<Keyframe>(std::move(k));
}

Layer layer_of(std::vector<Shared<Keyframe>> keyframes) {
  Layer l;
  l.keyframes = std::move(keyframes);
  return l;
}

float x_of(const Shared<Element>& e) {
  return e->transform.m[4];
}

const Path& path_of(const Shared<Element>& e) {
  return *std::get<Shape>(e->kind).path;
}

// The keyframe's own list is handed out, not a copy of it.
void expect_own_list(const std::optional<KeyframeFrame>& got, const Keyframe& keyframe,
                     const char* what) {
  ASSERT_TRUE(got.has_value()) << what;
  EXPECT_EQ(got->own, &keyframe.elements) << what;
  EXPECT_EQ(got->elements().data(), keyframe.elements.data()) << what;
  EXPECT_EQ(got->frame.elements.capacity(), 0u) << what;
  EXPECT_EQ(got->frame.start, keyframe.start) << what;
}

TEST(KeyframeElementsAtFrame, CoveringKeyframe) {
  const Layer layer = layer_of({keyframe(0, 0, {shape(1, 0)}), keyframe(5, 3, {shape(2, 0)})});
  struct Case {
    std::uint32_t frame;
    std::optional<std::size_t> keyframe;
  };
  const Case cases[] = {
      {0, 0},             // duration 0 covers its start frame
      {1, std::nullopt},  // ... and nothing more
      {4, std::nullopt},
      {5, 1},
      {7, 1},
      {8, std::nullopt},
      {4'294'967'295u, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = keyframe_elements_at_frame(layer, c.frame, nullptr);
    if (!c.keyframe) {
      EXPECT_FALSE(got.has_value()) << c.frame;
      continue;
    }
    expect_own_list(got, *layer.keyframes[*c.keyframe], "covered");
    const LayerFrame copy = got->layer_frame();
    EXPECT_EQ(copy.start, layer.keyframes[*c.keyframe]->start);
    ASSERT_EQ(copy.elements.size(), 1u);
    EXPECT_TRUE(copy.elements[0].same(layer.keyframes[*c.keyframe]->elements[0]));
  }
  EXPECT_FALSE(keyframe_elements_at_frame(Layer{}, 0, nullptr).has_value());
}

TEST(KeyframeElementsAtFrame, ClassicTweenBlendsByIndex) {
  // Three elements blend towards two: the third stays as drawn.
  const Layer layer =
      layer_of({keyframe(0, 4, {shape(1, 0), shape(2, 0), shape(3, 0)}, TweenKind::Classic),
                keyframe(4, 1, {shape(4, 10), shape(5, 20)})});
  const Keyframe& first = *layer.keyframes[0];
  expect_own_list(keyframe_elements_at_frame(layer, 0, nullptr), first, "the keyframe's own frame");
  expect_own_list(keyframe_elements_at_frame(layer, 4, nullptr), *layer.keyframes[1],
                  "the next keyframe's own frame");
  struct Case {
    std::uint32_t frame;
    float x0;
    float x1;
  };
  // The last frame of a span of 4 shows progress 3/4, never the next pose.
  const Case cases[] = {{1, 2.5f, 5}, {2, 5, 10}, {3, 7.5f, 15}};
  for (const Case& c : cases) {
    const auto got = keyframe_elements_at_frame(layer, c.frame, nullptr);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->own, nullptr);
    const auto elements = got->elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_FLOAT_EQ(x_of(elements[0]), c.x0) << c.frame;
    EXPECT_FLOAT_EQ(x_of(elements[1]), c.x1) << c.frame;
    EXPECT_EQ(elements[0]->id, 1u);  // the first keyframe's element, blended
    EXPECT_TRUE(elements[2].same(first.elements[2]));
    EXPECT_EQ(x_of(first.elements[0]), 0);  // the document is untouched
  }

  // Two towards three: the third of the next keyframe does not show.
  const Layer fewer = layer_of({keyframe(0, 2, {shape(1, 0), shape(2, 0)}, TweenKind::Classic),
                                keyframe(2, 1, {shape(4, 10), shape(5, 20), shape(6, 30)})});
  const auto got = keyframe_elements_at_frame(fewer, 1, nullptr);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->elements().size(), 2u);
}

TEST(KeyframeElementsAtFrame, NoBlendWithoutAnAdjoiningNextKeyframe) {
  struct Case {
    const char* name;
    Layer layer;
    std::uint32_t frame;
  };
  const Case cases[] = {
      {"a gap before the next keyframe",
       layer_of(
           {keyframe(0, 4, {shape(1, 0)}, TweenKind::Classic), keyframe(6, 1, {shape(2, 10)})}),
       2},
      {"the next keyframe starts inside the span",
       layer_of(
           {keyframe(0, 4, {shape(1, 0)}, TweenKind::Classic), keyframe(2, 3, {shape(2, 10)})}),
       1},
      {"no next keyframe", layer_of({keyframe(0, 4, {shape(1, 0)}, TweenKind::Classic)}), 2},
      {"no tween", layer_of({keyframe(0, 4, {shape(1, 0)}), keyframe(4, 1, {shape(2, 10)})}), 2},
      {"a span of one frame",
       layer_of({keyframe(0, 1, {shape(1, 0)}, TweenKind::Shape), keyframe(1, 1, {shape(2, 10)})}),
       0},
  };
  for (const Case& c : cases) {
    const auto got = keyframe_elements_at_frame(c.layer, c.frame, nullptr);
    ASSERT_TRUE(got.has_value()) << c.name;
    expect_own_list(got, *c.layer.keyframes[0], c.name);
  }
}

Motion x_motion(std::uint64_t target) {
  Motion m;
  m.target = target;
  Track t;
  t.property = PropertyId::element(ElementProperty::x);
  t.keys = {PropertyKey{{}, 0, 0}, PropertyKey{{}, 4, 40}};
  m.tracks.push_back(t);
  return m;
}

TEST(KeyframeElementsAtFrame, MotionTweenEvaluatesItsTarget) {
  const auto with_motion = [](std::vector<Shared<Element>> elements, Motion motion) {
    Keyframe k;
    k.start = 10;
    k.duration = 5;
    k.elements = std::move(elements);
    k.motion = std::move(motion);
    k.tween = Tween{};  // the motion takes precedence
    return layer_of({make_shared_record<Keyframe>(std::move(k)),
                     keyframe(15, 1, {shape(7, 100), shape(8, 100)})});
  };

  const Layer by_id = with_motion({shape(1, 0), shape(2, 0)}, x_motion(2));
  for (const std::uint32_t frame : {10u, 12u}) {
    const auto got = keyframe_elements_at_frame(by_id, frame, nullptr);
    ASSERT_TRUE(got.has_value());
    const auto elements = got->elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(elements[0].same(by_id.keyframes[0]->elements[0]));
    EXPECT_EQ(elements[1]->id, 2u);
    EXPECT_FLOAT_EQ(x_of(elements[1]), frame == 10 ? 0.0f : 20.0f);
  }

  const Layer only_one = with_motion({shape(1, 0)}, x_motion(99));
  const auto single = keyframe_elements_at_frame(only_one, 11, nullptr);
  ASSERT_TRUE(single.has_value());
  EXPECT_FLOAT_EQ(x_of(single->elements()[0]), 10);

  const Layer missing = with_motion({shape(1, 0), shape(2, 0)}, x_motion(99));
  expect_own_list(keyframe_elements_at_frame(missing, 12, nullptr), *missing.keyframes[0],
                  "a missing target among two elements");
  const Layer nothing_animated = with_motion({shape(1, 0)}, Motion{});
  expect_own_list(keyframe_elements_at_frame(nothing_animated, 12, nullptr),
                  *nothing_animated.keyframes[0], "a motion without tracks or path");
}

TEST(KeyframeElementsAtFrame, ShapeTweenMorphsWhereClassicKeepsThePath) {
  const Path triangle = polyline_path({{0, 0}, {10, 0}, {5, 8}}, true);
  const auto span = [&](TweenKind kind) {
    return layer_of({keyframe(0, 2, {shape(1, 0)}, kind), keyframe(2, 1, {shape(2, 0, triangle)})});
  };
  const Layer classic = span(TweenKind::Classic);
  const auto c = keyframe_elements_at_frame(classic, 1, nullptr);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(path_of(c->elements()[0]), path_of(classic.keyframes[0]->elements[0]));

  const Layer shaped = span(TweenKind::Shape);
  const auto s = keyframe_elements_at_frame(shaped, 1, nullptr);
  ASSERT_TRUE(s.has_value());
  const Path& morph = path_of(s->elements()[0]);
  EXPECT_NE(morph, path_of(shaped.keyframes[0]->elements[0]));
  EXPECT_EQ(morph.tag(1), PathTag::CubicTo);

  // Hints reach the morph of the element they land on.
  Keyframe hinted = *shaped.keyframes[0];
  hinted.hints = {{{10, 10}, {10, 0}}};
  const Layer with_hint = layer_of({make_shared_record<Keyframe>(hinted), shaped.keyframes[1]});
  const auto h = keyframe_elements_at_frame(with_hint, 1, nullptr);
  ASSERT_TRUE(h.has_value());
  EXPECT_NE(path_of(h->elements()[0]), morph);
}

TEST(KeyframeElementsAtFrame, ShapeTweenGroupsLinesWhenCountsDiffer) {
  const Layer layer = layer_of(
      {keyframe(0, 2,
                {line(1, {{0, 0}, {10, 0}, {10, 5}}), line(2, {{10, 5}, {10, 10}, {0, 10}}),
                 line(3, {{0, 10}, {0, 0}})},
                TweenKind::Shape),
       keyframe(2, 1,
                {shape(9, 0, polyline_path({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true), true)})});
  const auto got = keyframe_elements_at_frame(layer, 1, nullptr);
  ASSERT_TRUE(got.has_value());
  const auto elements = got->elements();
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_TRUE(std::get<Shape>(elements[0]->kind).stroke.has_value());
  EXPECT_FALSE(std::get<Shape>(elements[1]->kind).stroke.has_value());  // a placeholder
  EXPECT_EQ(elements[2]->id, 3u);
}

TEST(KeyframeElementsAtFrame, GuidedShapeTweenWithLinesKeepsThemOnTheirFill) {
  const std::vector<Vec2> bend = {{0, 0}, {50, 0}, {50, 100}};
  const auto guide = polyline_with_lengths(bend);
  ASSERT_TRUE(guide.has_value());
  const auto at = [](Shared<Element> e, float x, float y) {
    Element& m = e.make_mut();
    m.transform = Affine::translate(x, y);
    return e;
  };
  const Layer layer = layer_of(
      {keyframe(0, 2, {shape(1, 0), at(line(2, {{0, 0}, {8, 0}}), 2, 0)}, TweenKind::Shape),
       keyframe(2, 1, {at(shape(3, 0), 50, 50), at(line(4, {{0, 0}, {8, 0}}), 52, 50)})});
  const auto got = keyframe_elements_at_frame(layer, 1, &*guide);
  ASSERT_TRUE(got.has_value());
  const auto elements = got->elements();
  ASSERT_EQ(elements.size(), 2u);
  const Vec2 start = elements[1]->transform.apply(path_of(elements[1])[0].end());
  EXPECT_NEAR(start.x - x_of(elements[0]), 2, 1e-4f);
}

TEST(TweenElementsByIndex, EachPairGetsItsOwnHints) {
  Keyframe first;
  first.elements = {shape(1, 0), shape(2, 0)};
  Keyframe next;
  next.elements = {shape(3, 0), shape(4, 0)};
  const TweenProgress half{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, false};
  const auto plain = tween_elements_by_index(first, next, half, true, {}, nullptr, GuideMode::none);
  const HintPair hints[] = {{1, {10, 10}, {10, 0}}};
  const auto hinted =
      tween_elements_by_index(first, next, half, true, hints, nullptr, GuideMode::none);
  ASSERT_EQ(hinted.size(), 2u);
  EXPECT_EQ(path_of(hinted[0]), path_of(plain[0]));
  EXPECT_NE(path_of(hinted[1]), path_of(plain[1]));
}

}  // namespace
}  // namespace kestrova
