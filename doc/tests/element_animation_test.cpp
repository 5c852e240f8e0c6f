#include "doc/element_animation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "doc/document.hpp"
#include "doc/text_block.hpp"

namespace kestrova {
namespace {

constexpr float kPi = 3.14159265f;

FilterFieldId field(FilterField f) {
  return {f, {}, ColorChannel::red};
}
FilterFieldId colour(FilterColor c, ColorChannel ch, std::uint8_t stop = 0) {
  return {FilterField::color, {c, stop}, ch};
}

Element instance(std::vector<Filter> filters, std::optional<Vec2> pivot = std::nullopt) {
  Element e;
  e.id = 3;
  SymbolInstance s;
  for (Filter& f : filters)
    s.filters.push_back({std::move(f), true});
  s.pivot = pivot;
  e.kind = std::move(s);
  return e;
}

GradientGlowFilter glow_with_stops(int n) {
  GradientGlowFilter g;
  for (int i = 0; i < n; ++i)
    g.stops.push_back({static_cast<float>(i) / 20.0f, {1, 0, 0, 1}});
  return g;
}

TEST(ElementAnimation, FieldsOfEachKind) {
  struct Case {
    const char* what;
    Filter filter;
    std::size_t count;
    std::optional<FilterFieldId> first_colour;
    bool has_quality;
  };
  const Case cases[] = {
      {"blur", BlurFilter{}, 3, std::nullopt, true},
      {"drop shadow", DropShadowFilter{}, 13, colour(FilterColor::color, ColorChannel::red), true},
      {"glow", GlowFilter{}, 10, colour(FilterColor::color, ColorChannel::red), true},
      {"bevel", BevelFilter{}, 15, colour(FilterColor::shadow_color, ColorChannel::red), true},
      {"gradient glow of 20 stops: 15 stops", glow_with_stops(20), 5 + 15 * 4 + 2,
       colour(FilterColor::stop, ColorChannel::red, 0), true},
      {"gradient bevel of 2 stops", GradientBevelFilter{{}, {}, {}, 5, 5, 1, 45, 5, {{}, {}}},
       5 + 2 * 4 + 2, colour(FilterColor::stop, ColorChannel::red, 0), true},
      {"adjust colour: four, no quality", AdjustColorFilter{}, 4, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto fields = filter_property_fields(c.filter);
    EXPECT_EQ(fields.size(), c.count) << c.what;
    const auto first_colour =
        std::find_if(fields.begin(), fields.end(),
                     [](const FilterFieldId& f) { return f.field == FilterField::color; });
    if (c.first_colour) {
      ASSERT_NE(first_colour, fields.end()) << c.what;
      EXPECT_EQ(*first_colour, *c.first_colour) << c.what;
    } else {
      EXPECT_EQ(first_colour, fields.end()) << c.what;
    }
    EXPECT_EQ(std::count(fields.begin(), fields.end(), field(FilterField::quality)),
              c.has_quality ? 1 : 0)
        << c.what;
    // Every field offered has a value.
    for (const FilterFieldId& f : fields)
      EXPECT_TRUE(filter_field_value(c.filter, f)) << c.what;
  }
  const auto last = filter_property_fields(glow_with_stops(20))[5 + 14 * 4 + 3];
  EXPECT_EQ(last, colour(FilterColor::stop, ColorChannel::alpha, 14));

  const std::vector<FilterColorId> bevel_colours{{FilterColor::shadow_color, 0},
                                                 {FilterColor::highlight_color, 0}};
  EXPECT_EQ(filter_colour_fields(BevelFilter{}), bevel_colours);
  EXPECT_EQ(filter_colour_fields(glow_with_stops(20)).size(), 15u);
  EXPECT_TRUE(filter_colour_fields(BlurFilter{}).empty());
}

TEST(ElementAnimation, ElementFilterIdsCoverTheFirstSixteenFilters) {
  const Element e = instance(std::vector<Filter>(17, BlurFilter{}));
  const auto ids = element_filter_property_ids(e);
  ASSERT_EQ(ids.size(), 16u * 3u);
  EXPECT_EQ(ids[3], PropertyId::filter(1, FilterField::blur_x));
  EXPECT_EQ(ids.back(), PropertyId::filter(15, FilterField::quality));

  Element shape;
  shape.kind = Shape{};
  EXPECT_TRUE(element_filter_property_ids(shape).empty());

  Element text;
  TextBlock block;
  block.filters.push_back({GlowFilter{}, true});
  text.kind = make_shared_record<TextBlock>(std::move(block));
  EXPECT_EQ(element_filter_property_ids(text).size(), 10u);
}

TEST(ElementAnimation, ValuesInDisplayUnits) {
  DropShadowFilter ds;
  ds.color = {1.0f, 0.2f, 0, 0.5f};
  ds.strength = 2.0f;
  ds.knockout = true;
  ds.quality = 3;
  ds.angle = 30;
  AdjustColorFilter adjust;
  adjust.hue = -40;
  struct Case {
    const char* what;
    Filter filter;
    FilterFieldId field;
    std::optional<float> want;
  };
  const Case cases[] = {
      {"alpha 0.5 reads 50", ds, colour(FilterColor::color, ColorChannel::alpha), 50},
      {"red 1.0 reads 255", ds, colour(FilterColor::color, ColorChannel::red), 255},
      {"strength 2.0 reads 200", ds, field(FilterField::strength), 200},
      {"angle reads as stored", ds, field(FilterField::angle), 30},
      {"knockout reads 1", ds, field(FilterField::knockout), 1},
      {"inner reads 0", ds, field(FilterField::inner), 0},
      {"quality reads its number", ds, field(FilterField::quality), 3},
      {"hue", adjust, field(FilterField::hue), -40},
      {"a glow has no angle", GlowFilter{}, field(FilterField::angle), std::nullopt},
      {"a glow has no hide object", GlowFilter{}, field(FilterField::hide_object), std::nullopt},
      {"a bevel has no plain colour", BevelFilter{}, colour(FilterColor::color, ColorChannel::red),
       std::nullopt},
      {"a stop past the list", glow_with_stops(2), colour(FilterColor::stop, ColorChannel::red, 2),
       std::nullopt},
      {"adjust colour has no quality", adjust, field(FilterField::quality), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter_field_value(c.filter, c.field), c.want) << c.what;
  }
}

TEST(ElementAnimation, FieldRefStoresDisplayValueOverScale) {
  Filter f = DropShadowFilter{};
  const auto alpha = filter_field_ref(f, colour(FilterColor::color, ColorChannel::alpha));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->scale, 100.0f);
  *alpha->place = 25.0f / alpha->scale;
  EXPECT_EQ(std::get<DropShadowFilter>(f).color.a, 0.25f);
  const auto strength = filter_field_ref(f, field(FilterField::strength));
  ASSERT_TRUE(strength);
  EXPECT_EQ(strength->scale, 100.0f);
  EXPECT_EQ(filter_field_ref(f, colour(FilterColor::color, ColorChannel::blue))->scale, 255.0f);
  EXPECT_EQ(filter_field_ref(f, field(FilterField::distance))->scale, 1.0f);
  EXPECT_FALSE(filter_field_ref(f, field(FilterField::quality)));
  EXPECT_FALSE(filter_field_ref(f, field(FilterField::knockout)));
}

TEST(ElementAnimation, NeutralFilterKeepsAngleColoursAndSwitches) {
  DropShadowFilter ds;
  ds.blur_x = 7;
  ds.strength = 3;
  ds.distance = 9;
  ds.angle = 60;
  ds.inner = true;
  ds.color = {0.5f, 0.5f, 0.5f, 1};
  DropShadowFilter want = ds;
  want.blur_x = want.blur_y = want.strength = want.distance = 0;
  EXPECT_EQ(std::get<DropShadowFilter>(filter_neutral(ds)), want);
  const auto adjust =
      std::get<AdjustColorFilter>(filter_neutral(AdjustColorFilter{10, 20, 30, 40}));
  EXPECT_EQ(adjust, (AdjustColorFilter{0, 0, 0, 0}));
}

TEST(ElementAnimation, ElementPropertyValue) {
  Element e = instance({BlurFilter{1, 4, 6}, GlowFilter{}});
  e.transform = Affine::translate(12, -3);
  EXPECT_EQ(element_property_value(e, PropertyId::element(ElementProperty::x)), 12.0f);
  EXPECT_EQ(element_property_value(e, PropertyId::element(ElementProperty::alpha)), 100.0f);
  EXPECT_EQ(element_property_value(e, PropertyId::filter(0, FilterField::blur_y)), 6.0f);
  EXPECT_FALSE(element_property_value(e, PropertyId::filter(3, FilterField::blur_x)));
  EXPECT_FALSE(element_property_value(e, PropertyId::filter(1, FilterField::angle)));
  Element shape;
  shape.kind = Shape{};
  EXPECT_FALSE(element_property_value(shape, PropertyId::filter(0, FilterField::blur_x)));
}

TEST(ElementAnimation, TransformFromValuesNeverCollapses) {
  Element e;
  ElementPropertyValues v = neutral_property_values();
  v[2] = 0;     // scale_x 0 %
  v[3] = -250;  // scale_y −250 %
  const Affine m = transform_from_property_values(e, v, v);
  EXPECT_FLOAT_EQ(m.m[0], 0.0001f);
  EXPECT_FLOAT_EQ(m.m[3], -2.5f);
  EXPECT_NE(m.m[0] * m.m[3] - m.m[1] * m.m[2], 0.0f);
  v[2] = -0.0f;
  EXPECT_FLOAT_EQ(transform_from_property_values(e, v, v).m[0], -0.0001f);
}

TEST(ElementAnimation, PivotStaysWhereTheStoredTransformPutsIt) {
  // An instance at (100, 50) whose pivot is its centre (20, 10).
  Element e = instance({}, Vec2{20, 10});
  e.transform = Affine::translate(100, 50);
  const Vec2 pivot_on_stage{120, 60};

  // Rotating by 90 degrees through the values turns about the pivot.
  ElementPropertyValues base = neutral_property_values();
  base[0] = 100;
  base[1] = 50;
  ElementPropertyValues turned = base;
  turned[4] = 90;
  const Affine m = transform_from_property_values(e, base, turned);
  const Vec2 p = m.apply({20, 10});
  EXPECT_NEAR(p.x, pivot_on_stage.x, 1e-3f);
  EXPECT_NEAR(p.y, pivot_on_stage.y, 1e-3f);
  EXPECT_NEAR(m.m[1], 1.0f, 1e-6f);

  // Moving x by 5 moves the pivot by 5 too.
  turned[0] = 105;
  const Vec2 q = transform_from_property_values(e, base, turned).apply({20, 10});
  EXPECT_NEAR(q.x, pivot_on_stage.x + 5, 1e-3f);
  EXPECT_NEAR(q.y, pivot_on_stage.y, 1e-3f);

  // Setting a rotated transform keeps the pivot's stage position.
  const Affine rotated{
      {std::cos(kPi / 4), std::sin(kPi / 4), -std::sin(kPi / 4), std::cos(kPi / 4), 0, 0}};
  const Affine stored = symbol_instance_transform_set(e, rotated);
  const Vec2 r = stored.apply({20, 10});
  EXPECT_NEAR(r.x, pivot_on_stage.x, 1e-3f);
  EXPECT_NEAR(r.y, pivot_on_stage.y, 1e-3f);
  EXPECT_EQ(stored.m[0], rotated.m[0]);

  // No usable pivot, or another kind: stored as given.
  const Element far = instance({}, Vec2{2e6f, 0});
  EXPECT_EQ(symbol_instance_transform_set(far, rotated), rotated);
  Element shape;
  shape.kind = Shape{};
  EXPECT_EQ(symbol_instance_transform_set(shape, rotated), rotated);
  Element nan_pivot = instance({}, Vec2{std::nanf(""), 0});
  EXPECT_EQ(transform_from_property_values(nan_pivot, base, turned),
            transform_from_property_values(turned));
}

TEST(ElementAnimation, FiltersForChangingCopyASharedTextBlock) {
  Element text;
  TextBlock block;
  block.filters.push_back({BlurFilter{}, true});
  text.kind = make_shared_record<TextBlock>(std::move(block));
  const Element other = text;  // shares the block
  auto* filters = element_filters_mut(text);
  ASSERT_TRUE(filters);
  (*filters)[0].filter = GlowFilter{};
  EXPECT_EQ((*element_filters(other))[0].filter.index(), 0u);
  EXPECT_EQ((*element_filters(text))[0].filter.index(), 2u);

  Element inst = instance({BlurFilter{}});
  EXPECT_EQ(element_filters_mut(inst), &std::get<SymbolInstance>(inst.kind).filters);
  Element camera;
  camera.kind = Camera{};
  EXPECT_FALSE(element_filters_mut(camera));
}

Shared<Layer> layer_with(std::uint32_t start, std::vector<std::uint64_t> ids) {
  Keyframe k;
  k.start = start;
  for (std::uint64_t id : ids) {
    Element e;
    e.id = id;
    k.elements.push_back(make_shared_record<Element>(std::move(e)));
  }
  Layer layer;
  layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(k)));
  return make_shared_record<Layer>(std::move(layer));
}

TEST(ElementAnimation, GroupMembersComeFromTheLastLayerUp) {
  Element group;
  Group g;
  g.members.layers = {layer_with(0, {1, 2}), layer_with(2, {9}), layer_with(0, {3})};
  group.kind = std::move(g);
  std::vector<std::uint64_t> ids;
  for (const auto& e : group_member_elements(group))
    ids.push_back(e->id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 1, 2}));

  Element late;
  Group h;
  h.members.layers = {layer_with(2, {1}), layer_with(2, {2})};
  late.kind = std::move(h);
  EXPECT_TRUE(group_member_elements(late).empty());
  EXPECT_TRUE(group_member_elements(instance({})).empty());
}

TEST(ElementAnimation, TracksSplitForStorageAndJoinBack) {
  const Track x{PropertyId::element(ElementProperty::x), {{Easing{}, 0, 1}}};
  const Track alpha{PropertyId::element(ElementProperty::alpha), {{Easing{}, 0, 50}}};
  const Track blur{PropertyId::filter(0, FilterField::blur_x), {{Easing{}, 0, 4}}};
  Motion m;
  m.target = 9;
  m.tracks = {x, alpha, blur};
  m.path = Path{PathCmd::move_to({0, 0}), PathCmd::line_to({5, 0})};
  m.orient = true;
  m.pins = {{3, 1}};
  m.keep_area = true;

  const TweenFile stored = motion_tracks_split(m);
  EXPECT_EQ(stored.tracks, (std::vector<Track>{x, alpha}));
  EXPECT_EQ(stored.filter_tracks, (std::vector<Track>{blur}));
  EXPECT_EQ(stored.target, 9u);
  EXPECT_EQ(stored.path, m.path);
  EXPECT_TRUE(stored.orient);
  EXPECT_EQ(stored.pins, m.pins);
  EXPECT_TRUE(stored.keep_area);

  const Motion back = motion_tracks_join(stored);
  EXPECT_EQ(back.tracks, m.tracks);
  EXPECT_EQ(back.path, m.path);
  EXPECT_EQ(back.pins, m.pins);

  // Reading does not check which list a track came from.
  TweenFile mixed;
  mixed.tracks = {blur};
  mixed.filter_tracks = {x};
  EXPECT_EQ(motion_tracks_join(mixed).tracks, (std::vector<Track>{blur, x}));
}

}  // namespace
}  // namespace kestrova
