#include "engine/format/element_reader.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <string_view>

#include "engine/format/layer_reader.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::expected<Shared<Element>, ReadError> read_element(std::string_view text) {
  return read_text("[" + std::string(text) + "]", [](Cursor& c) -> Shared<Element> {
    auto list = doc_read_elements(c);
    return list.size() == 1 ? list[0] : Shared<Element>();
  });
}

std::string element_fault(std::string_view text) {
  const auto r = read_element(text);
  return r ? "ok" : r.error().message;
}

TEST(ElementReader, IdAndKindAloneGiveEveryDefault) {
  for (std::string_view text :
       {R"({"id": 7, "kind": "Camera"})", R"([7, "", [[1, 0, 0, 1, 0, 0]], {}, "Camera"])",
        R"({"kind": {"Camera": null}, "id": 7})"}) {
    const auto r = read_element(text);
    ASSERT_TRUE(r) << text << ": " << r.error().text();
    const Element& e = **r;
    EXPECT_EQ(e.id, 7u);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.transform, Affine::identity());
    EXPECT_EQ(e.color, ColorEffect{NoColorEffect{}});
    EXPECT_EQ(e.kind_index(), ElementKindIndex::Camera);
  }
  const auto full =
      read_element(R"([9, "hero", {"m": [2, 0, 0, 2, 5, 6]}, {"alpha": 0.5}, "Camera"])");
  ASSERT_TRUE(full) << full.error().text();
  EXPECT_EQ((*full)->name, "hero");
  EXPECT_EQ((*full)->transform, (Affine{{2, 0, 0, 2, 5, 6}}));
  EXPECT_EQ((*full)->color, ColorEffect{AlphaEffect{0.5f}});
}

TEST(ElementReader, RequiredKeysKindsAndParticularMessages) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"kind": "Camera"})", "missing field `id`"},
      {R"({"id": 7})", "missing field `kind`"},
      {"[7]", "invalid length 4, expected struct Element with 5 elements"},
      {"[]", "invalid length 0, expected struct Element with 5 elements"},
      {R"({"id": 7, "kind": "Camera", "kind": "Camera"})", "duplicate field `kind`"},
      {R"({"id": 7, "name": "a", "name": "b", "kind": "Camera"})", "duplicate field `name`"},
      {R"({"id": 7.5, "kind": "Camera"})", "invalid type: floating point `7.5`, expected u64"},
      {R"({"id": 7, "kind": "camera"})",
       "unknown variant `camera`, expected one of `Shape`, `Symbol`, `Text`, `Camera`, `Group`"},
      {R"({"id": 7, "kind": "Shape"})", "invalid type: unit variant, expected newtype variant"},
      {R"({"id": 7, "kind": "Text"})", "invalid type: unit variant, expected newtype variant"},
      {R"({"id": 7, "kind": "Symbol"})", "invalid type: unit variant, expected struct variant"},
      {R"({"id": 7, "kind": "Group"})", "invalid type: unit variant, expected struct variant"},
      {R"({"id": 7, "kind": {"Camera": {}}})", "invalid type: map, expected unit"},
      {R"({"id": 7, "kind": {"Camera": null, "Group": {}}})", "expected value"},
      {R"({"id": 7, "kind": null})", "expected value"},
      {R"({"id": 7, "kind": {"Shape": {}}})", "missing field `path`"},
      {R"({"id": 7, "kind": {"Text": {}}})", "missing field `text`"},
      {R"({"id": 7, "transform": [1, 0, 0, 1, 0, 0], "kind": "Camera"})",
       "invalid type: integer `1`, expected an array of length 6"},
      {R"({"id": 7, "transform": null, "kind": "Camera"})",
       "invalid type: null, expected struct Affine"},
      {R"({"id": 7, "color": "red", "kind": "Camera"})",
       "invalid type: string \"red\", expected struct Wire"},
      {R"({"id": 7, "color": {"multiply": [1, 1, 1]}, "kind": "Camera"})",
       "invalid length 3, expected an array of length 4"},
      {R"({"id": 7, "color": {"offset": [0, 0, 0, 0, 0]}, "kind": "Camera"})",
       "trailing characters"},
      {R"({"id": 7, "color": {"alpha": null}, "kind": "Camera"})",
       "invalid type: null, expected f32"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(element_fault(c.text), c.want) << c.text;
  EXPECT_EQ(read_text("null", doc_read_elements).error().message,
            "invalid type: null, expected a sequence");
}

const SymbolInstance* symbol_of(const std::expected<Shared<Element>, ReadError>& r) {
  if (!r) {
    ADD_FAILURE() << r.error().text();
    return nullptr;
  }
  return std::get_if<SymbolInstance>(&(*r)->kind);
}
// The answer points into the read element: a temporary read would leave it
// dangling.
const SymbolInstance* symbol_of(std::expected<Shared<Element>, ReadError>&&) = delete;

TEST(ElementReader, SymbolInstances) {
  const auto plain_read = read_element(R"({"id": 1, "kind": {"Symbol": {"symbol": 3}}})");
  const SymbolInstance* plain = symbol_of(plain_read);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->symbol, 3u);
  EXPECT_EQ(plain->loop_mode, LoopMode::Loop);
  EXPECT_EQ(plain->first_frame, 0u);
  EXPECT_EQ(plain->blend, BlendMode::normal);
  EXPECT_TRUE(plain->filters.empty());
  EXPECT_TRUE(plain->events.empty());
  EXPECT_EQ(plain->pivot, std::nullopt);

  const auto full_read = read_element(
      R"({"id": 1, "kind": {"Symbol": [4, {"SingleFrame": null}, 12, "hardlight", [], [],
                                      {"x": 2000000, "y": 0}]}})");
  const SymbolInstance* full = symbol_of(full_read);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->symbol, 4u);
  EXPECT_EQ(full->loop_mode, LoopMode::SingleFrame);
  EXPECT_EQ(full->first_frame, 12u);
  EXPECT_EQ(full->blend, BlendMode::hardlight);
  EXPECT_EQ(full->pivot, (Vec2{2000000, 0}));

  const auto once_read = read_element(
      R"({"id": 1, "kind": {"Symbol": {"symbol": 3, "loop_mode": "PlayOnce", "blend": "erase",
                                      "pivot": null}}})");
  const SymbolInstance* once = symbol_of(once_read);
  ASSERT_TRUE(once);
  EXPECT_EQ(once->loop_mode, LoopMode::PlayOnce);
  EXPECT_EQ(once->blend, BlendMode::erase);

  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"id": 1, "kind": {"Symbol": {}}})", "missing field `symbol`"},
      {R"({"id": 1, "kind": {"Symbol": []}})",
       "invalid length 0, expected struct variant ElementKind::Symbol with 7 elements"},
      {R"({"id": 1, "kind": {"Symbol": {"symbol": 3, "loop_mode": "Once"}}})",
       "unknown variant `Once`, expected one of `Loop`, `PlayOnce`, `SingleFrame`"},
      {R"({"id": 1, "kind": {"Symbol": {"symbol": 3, "blend": "Multiply"}}})",
       "unknown variant `Multiply`, expected one of `normal`, `layer`, `darken`, `multiply`, "
       "`lighten`, `screen`, `overlay`, `hardlight`, `add`, `subtract`, `difference`, `invert`, "
       "`alpha`, `erase`"},
      {R"({"id": 1, "kind": {"Symbol": {"symbol": 3, "first_frame": -1}}})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"id": 1, "kind": {"Symbol": {"symbol": 3, "filters": [{"type": "Blur"}]}}})",
       "unknown variant `Blur`, expected one of `blur`, `drop_shadow`, `glow`, `bevel`, "
       "`gradient_glow`, `gradient_bevel`, `adjust_color`"},
      {R"({"id": 1, "kind": {"Symbol": {"symbol": 3, "events": [{}]}}})", "missing field `event`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(element_fault(c.text), c.want) << c.text;
}

TEST(ElementReader, GroupsHoldATimeline) {
  const auto empty = read_element(R"({"id": 1, "kind": {"Group": {}}})");
  ASSERT_TRUE(empty) << empty.error().text();
  const Group* g = std::get_if<Group>(&(*empty)->kind);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->members.layers.empty());

  const auto nested = read_element(R"({"id": 1, "kind": {"Group": {"members": {"layers": [
      {"id": 2, "name": "L", "keyframes": [
        {"start": 0, "duration": 1, "elements": [{"id": 3, "kind": "Camera"}]}]}]}}}})");
  ASSERT_TRUE(nested) << nested.error().text();
  const Group* outer = std::get_if<Group>(&(*nested)->kind);
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->members.layers.size(), 1u);
  ASSERT_EQ(outer->members.layers[0]->keyframes.size(), 1u);
  const auto& inner = outer->members.layers[0]->keyframes[0]->elements;
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0]->id, 3u);
}

// A timeline whose element is grouped `levels` deep around a camera. Each
// group level costs nine containers in the text.
std::string grouped_timeline(int levels) {
  std::string open;
  std::string close;
  const auto wrap = [&](std::string_view o, std::string_view c) {
    open += o;
    close.insert(0, c);
  };
  for (int i = 0; i < levels; ++i) {
    wrap(R"({"layers": [{"id": 1, "name": "L", "keyframes": [{"start": 0, "duration": 1, )"
         R"("elements": [{"id": 2, "kind": {"Group": {"members": )",
         "}}}]}]}]}");
  }
  return open +
         R"({"layers": [{"id": 1, "name": "L", "keyframes": [{"start": 0, "duration": 1, )"
         R"("elements": [{"id": 2, "transform": {"m": [1, 0, 0, 1, 0, 0]}, "kind": "Camera"}]}]}]})" +
         close;
}

int group_depth(const Timeline& t) {
  int depth = 0;
  const Timeline* at = &t;
  for (;;) {
    const auto& e = at->layers.at(0)->keyframes.at(0)->elements.at(0);
    const Group* g = std::get_if<Group>(&e->kind);
    if (!g) return depth;
    ++depth;
    at = &g->members;
  }
}

struct DeepRead {
  int levels = 0;
  std::string outcome;
};

void* read_deep(void* arg) {
  auto* job = static_cast<DeepRead*>(arg);
  const auto r = read_text(grouped_timeline(job->levels), doc_read_timeline);
  job->outcome = r ? "depth " + std::to_string(group_depth(*r)) : r.error().message;
  return nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStackScale = 4;  // the address sanitizer's frames are several times larger
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kStackScale = 4;
#else
constexpr std::size_t kStackScale = 1;
#endif
#else
constexpr std::size_t kStackScale = 1;
#endif

// Runs the read on a thread with a small stack: reading must stay shallow
// per level.
std::string read_deep_on_small_stack(int levels) {
  DeepRead job{levels, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStackScale * 512 * 1024);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, read_deep, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return job.outcome;
}

TEST(ElementReader, GroupsNestToTheModelsLimitAndBeyondWithinTheBudget) {
  EXPECT_EQ(read_deep_on_small_stack(32), "depth 32");
  // The innermost transform sits 9 * levels + 9 containers deep.
  EXPECT_EQ(read_deep_on_small_stack(55), "depth 55");
  EXPECT_EQ(read_deep_on_small_stack(56), "recursion limit exceeded");
}

TEST(WireReader, StyleDecidesElseAlphaAndTintInferTheEffect) {
  struct Case {
    std::string_view text;
    ColorEffect want;
  };
  const Case cases[] = {
      {"{}", NoColorEffect{}},
      {"[]", NoColorEffect{}},
      {R"({"alpha": 0.5})", AlphaEffect{0.5f}},
      {"[0.5]", AlphaEffect{0.5f}},
      {R"({"tint_amount": 0.25})", TintEffect{0.25f, {1, 1, 1, 1}}},
      {R"({"alpha": 0.5, "tint": {"r": 1, "g": 0, "b": 0, "a": 1}, "tint_amount": 0.5})",
       AdvancedEffect{{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0, 0, 0}}},
      {R"({"alpha": 7})", NoColorEffect{}},  // limited to 1 before inferring
      {R"({"alpha": 1e39, "tint_amount": 1e39})", NoColorEffect{}},
      {R"({"alpha": 0.5, "brightness": 0.7, "multiply": [0, 0, 0, 0]})", AlphaEffect{0.5f}},
      {R"({"style": "Brightness"})", BrightnessEffect{0}},
      {R"({"style": "brightness", "brightness": -0.3})", BrightnessEffect{-0.3f}},
      {R"({"style": "brightness", "brightness": 5})", BrightnessEffect{1}},
      {R"({"style": "glow", "alpha": 0.3})", AlphaEffect{0.3f}},
      {R"({"style": "", "tint_amount": 0.5})", TintEffect{0.5f, {1, 1, 1, 1}}},
      {R"({"style": null, "alpha": 0.4})", AlphaEffect{0.4f}},
      {R"({"style": "none", "alpha": 0.5, "tint_amount": 1})", NoColorEffect{}},
      {R"({"style": "advanced", "multiply": [2, 0.5, 0.5, 1]})",
       AdvancedEffect{{1, 0.5f, 0.5f, 1}, {0, 0, 0, 0}}},
      {R"({"style": "advanced"})", AdvancedEffect{}},
      {R"({"style": "alpha", "alpha": -3})", AlphaEffect{0}},
      {R"({"style": "alpha"})", AlphaEffect{1}},
      {R"({"style": "tint", "tint_amount": 1e39})", TintEffect{0, {1, 1, 1, 1}}},
      {R"({"style": "tint", "tint": [0.2, 0.4, 2, 0.1], "tint_amount": 0.5})",
       TintEffect{0.5f, {0.2f, 0.4f, 1, 1}}},
      {R"({"style": "tint", "tint": [-1e39, 0.5, 1e39, 1], "tint_amount": 1})",
       TintEffect{1, {0, 0.5f, 0, 1}}},
      {R"({"style": "tint"})", TintEffect{0, {1, 1, 1, 1}}},
      {R"([1, [1, 0, 0, 1], 0.5, "TINT"])", TintEffect{0.5f, {1, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_wire);
    ASSERT_TRUE(r) << c.text << ": " << r.error().text();
    EXPECT_EQ(*r, c.want) << c.text;
  }
}

TEST(WireReader, ValuesAreBoundedButKindsAreNot) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"multiply": [1, 1, 1]})", "invalid length 3, expected an array of length 4"},
      {R"({"offset": [0.5, -2, null, 0]})", "invalid type: null, expected f32"},
      {R"({"tint": null})", "invalid type: null, expected struct Rgba"},
      {R"({"style": 1})", "invalid type: integer `1`, expected a string"},
      {R"({"style": "alpha", "style": "none"})", "duplicate field `style`"},
      {"[1, null]", "invalid type: null, expected struct Rgba"},
      {"[1, [1, 1, 1, 1], 0, null, null, null, null, 0]", "trailing characters"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_wire);
    EXPECT_EQ(r ? "ok" : r.error().message, c.want) << c.text;
  }
}

TEST(SmallEnumerations, LoopBlendAndFillRuleNames) {
  EXPECT_EQ(*read_text(R"({"Loop": null})", doc_read_loop_mode), LoopMode::Loop);
  EXPECT_EQ(*read_text(R"("multiply")", doc_read_blend_mode), BlendMode::multiply);
  EXPECT_EQ(*read_text(R"("EvenOdd")", doc_read_fill_rule), FillRule::EvenOdd);
  EXPECT_EQ(read_text(R"("nonzero")", doc_read_fill_rule).error().message,
            "unknown variant `nonzero`, expected `NonZero` or `EvenOdd`");
}

}  // namespace
}  // namespace kestrova
