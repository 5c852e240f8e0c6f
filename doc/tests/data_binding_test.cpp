#include "doc/data_binding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using Cells = std::vector<std::optional<double>>;

DataTable table_of(std::vector<DataColumn> columns, std::optional<std::string> key = {},
                   std::uint64_t id = 1) {
  DataTable t;
  t.id = id;
  t.name = "T";
  t.columns = std::move(columns);
  t.key = std::move(key);
  return t;
}

// ---- Sampling

TEST(DataColumnSample, InterpolatesBetweenNumbersAroundThePosition) {
  const DataTable t = table_of({{"v", {10, std::nullopt, 30}}, {"blank", {std::nullopt}}});
  struct Case {
    std::size_t column;
    double position;
    bool step;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {0, 1.0, false, 20},  // between rows 0 and 2
      {0, 1.0, true, 10},
      {0, 0.5, false, 15},
      {0, -5, false, 10},  // before the first row: the first number
      {0, 10, false, 30},  // past the end: the last number
      {0, 2, false, 30},
      {0, kNaN, false, std::nullopt},
      {0, kInf, false, std::nullopt},
      {1, 0, false, std::nullopt},  // no numbers at all
      {2, 0, false, std::nullopt},  // no such column
  };
  for (const Case& c : cases)
    EXPECT_EQ(data_column_sample(t, c.column, c.position, c.step), c.expected)
        << c.column << " @ " << c.position;
}

TEST(DataColumnSample, KeyColumnGivesThePositions) {
  const DataTable t = table_of(
      {{"t", {0, 10, 20, std::nullopt}}, {"v", {1, std::nullopt, 3, 4}}, {"w", {1, 2, 5, 9}}},
      "T");  // the key matches its column ignoring case
  struct Case {
    std::size_t column;
    double position;
    bool step;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {1, 5, false, 1.5},                     // rows 0 and 2, keys 0 and 20
      {1, 5, true, 1},    {1, 25, false, 3},  // row 3 has no key, so it is never used
      {1, -1, false, 1},  {2, 15, false, 3.5}, {2, 20, false, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data_column_sample(t, c.column, c.position, c.step), c.expected)
        << c.column << " @ " << c.position;

  // Equal keys: the last row at the position is the lower neighbour.
  const DataTable equal = table_of({{"k", {0, 0, 10}}, {"v", {1, 2, 3}}}, "k");
  EXPECT_EQ(data_column_sample(equal, 1, 0, false), 2);
}

TEST(DataTablePositionRange, RowsOrKeyNumbers) {
  EXPECT_EQ(data_table_position_range(table_of({{"a", {1, 2}}, {"b", {1, 2, 3}}})),
            (std::pair{0.0, 2.0}));
  EXPECT_EQ(data_table_position_range(table_of({})), std::nullopt);
  EXPECT_EQ(data_table_position_range(table_of({{"a", {}}})), std::nullopt);
  EXPECT_EQ(data_table_position_range(table_of({{"k", {-3, 4, std::nullopt}}}, "k")),
            (std::pair{-3.0, 4.0}));
  EXPECT_EQ(data_table_position_range(table_of({{"k", {std::nullopt, 4}}}, "k")), std::nullopt);
  // A key naming no column counts as no key.
  EXPECT_EQ(data_table_position_range(table_of({{"k", {5, 6, 7}}}, "missing")),
            (std::pair{0.0, 2.0}));
  EXPECT_EQ(data_table_row_count(table_of({{"a", {1}}, {"b", {1, 2, 3}}})), 3u);
}

TEST(DataColumnIndex, ExactNameFirstThenIgnoringCase) {
  const DataTable t = table_of({{"Speed", {}}, {"speed", {}}, {"\u00c9t\u00e9", {}}});
  EXPECT_EQ(data_column_index(t, "speed"), 1u);
  EXPECT_EQ(data_column_index(t, "SPEED"), 0u);
  EXPECT_EQ(data_column_index(t, "\u00e9T\u00c9"), 2u);
  EXPECT_EQ(data_column_index(t, "spee"), std::nullopt);
  EXPECT_EQ(data_column_find(t, "SPEED"), &t.columns[0]);
  EXPECT_EQ(data_column_find(t, "nothing"), nullptr);
}

// ---- Binding evaluation

TEST(BindingValueAtFrame, SpansFramesAndHoldsThePropertyRange) {
  const std::vector<Shared<DataTable>> tables = {
      Shared<DataTable>::make(table_of({{"v", {0, 10, 20, 30, 40}}})),
      Shared<DataTable>::make(table_of({{"a", {150, 3.5, -2.5, 5e6, 2e12, 0, 10}}}, {}, 2))};
  const auto bind = [](BindingProperty p, std::uint64_t table, std::string column,
                       std::uint32_t start, std::uint32_t frames) {
    Binding b;
    b.property = p;
    b.table = table;
    b.column = std::move(column);
    b.start = start;
    b.frames = frames;
    return b;
  };
  const auto at_row = [&](BindingProperty p, double row) {
    Binding b = bind(p, 2, "a", 0, 1);
    b.from = row;
    return b;
  };
  Binding backwards = bind(BindingProperty::x, 1, "v", 0, 5);
  backwards.from = 4;
  backwards.to = 0;
  Binding scaled = bind(BindingProperty::y, 1, "v", 0, 5);
  scaled.scale = 2;
  scaled.offset = 1;
  Binding stepped = bind(BindingProperty::x, 2, "a", 0, 3);
  stepped.from = 5;
  stepped.to = 6;
  stepped.interp = BindingInterp::step;
  Binding linear = stepped;
  linear.interp = BindingInterp::linear;

  struct Case {
    Binding binding;
    std::uint32_t frame;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {bind(BindingProperty::x, 1, "v", 10, 5), 10, 0},
      {bind(BindingProperty::x, 1, "v", 10, 5), 12, 20},
      {bind(BindingProperty::x, 1, "v", 10, 5), 14, 40},
      {bind(BindingProperty::x, 1, "v", 10, 5), 400, 40},
      {bind(BindingProperty::x, 1, "v", 10, 5), 3, 0},   // before the start
      {bind(BindingProperty::x, 1, "v", 10, 1), 50, 0},  // one frame: always `from`
      {bind(BindingProperty::x, 1, "v", 10, 0), 50, 0},
      {bind(BindingProperty::x, 1, "V", 0, 5), 1, 10},  // column ignoring case
      {backwards, 1, 30},
      {scaled, 2, 41},
      {stepped, 1, 0},
      {linear, 1, 5},
      {at_row(BindingProperty::alpha, 0), 0, 100},  // 150 % held to 100
      {at_row(BindingProperty::frame, 1), 0, 4},    // 3.5 rounds away from zero
      {at_row(BindingProperty::frame, 2), 0, 0},    // -2.5 -> -3 -> 0
      {at_row(BindingProperty::x, 3), 0, 1e6f},
      {at_row(BindingProperty::rotation, 3), 0, 1e5f},
      {at_row(BindingProperty::frame, 4), 0, 1e5f},
      {bind(BindingProperty::x, 9, "v", 0, 5), 0, std::nullopt},  // no such table
      {bind(BindingProperty::x, 1, "w", 0, 5), 0, std::nullopt},  // no such column
  };
  for (const Case& c : cases)
    EXPECT_EQ(binding_value_at_frame(c.binding, tables, c.frame), c.expected)
        << c.binding.column << " frame " << c.frame;

  Binding overflow = scaled;
  overflow.scale = 1e308;
  overflow.offset = 1e308;
  EXPECT_EQ(binding_value_at_frame(overflow, tables, 4), std::nullopt);  // not finite
  const std::vector<Shared<DataTable>> empty = {Shared<DataTable>::make(table_of({}))};
  EXPECT_EQ(binding_value_at_frame(bind(BindingProperty::x, 1, "v", 0, 5), empty, 0), std::nullopt);
}

TEST(BindingPropertyFromName, AcceptsTheNamesAndTheirVariants) {
  struct Case {
    std::string_view text;
    std::optional<BindingProperty> expected;
  };
  const Case cases[] = {
      {"x", BindingProperty::x},
      {" Y ", BindingProperty::y},
      {"Scale X", BindingProperty::scale_x},
      {"scalex", BindingProperty::scale_x},
      {"scale-y", BindingProperty::scale_y},
      {"ROTATE", BindingProperty::rotation},
      {"opacity", BindingProperty::alpha},
      {"First Frame", BindingProperty::frame},
      {"firstframe", BindingProperty::frame},
      {"skew", std::nullopt},
      {"", std::nullopt},
      {"scale  x", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(binding_property_from_name(c.text), c.expected) << c.text;
}

TEST(BindingClamped, HoldsEveryField) {
  Binding b;
  b.start = 200000;
  b.frames = 0;
  b.scale = kNaN;
  b.offset = -kInf;
  b.from = kNaN;
  b.to = 5e9;
  b.column = "  a\tb ";
  binding_clamped(b);
  EXPECT_EQ(b.start, 100000u);
  EXPECT_EQ(b.frames, 1u);
  EXPECT_EQ(b.scale, 1);
  EXPECT_EQ(b.offset, 0);
  EXPECT_EQ(b.from, std::nullopt);
  EXPECT_EQ(b.to, 1e9);
  EXPECT_EQ(b.column, "ab");

  b.frames = 200000;
  b.scale = -1e12;
  b.offset = 7;
  binding_clamped(b);
  EXPECT_EQ(b.frames, 100000u);
  EXPECT_EQ(b.scale, -1e9);
  EXPECT_EQ(b.offset, 7);
}

// ---- The binding list

Binding binding(std::uint64_t element, BindingProperty property, std::string column = "v") {
  Binding b;
  b.element = element;
  b.property = property;
  b.column = std::move(column);
  return b;
}

TEST(DataSetPutBinding, KeepsOrderReplacesAndRefusesTheTenThousandAndFirst) {
  DataSet set;
  EXPECT_TRUE(data_set_put_binding(set, binding(5, BindingProperty::y)));
  EXPECT_TRUE(data_set_put_binding(set, binding(2, BindingProperty::alpha)));
  EXPECT_TRUE(data_set_put_binding(set, binding(5, BindingProperty::x, " a ")));
  EXPECT_TRUE(data_set_put_binding(set, binding(5, BindingProperty::y, "new")));
  ASSERT_EQ(set.bindings.size(), 3u);
  EXPECT_EQ(set.bindings[0].element, 2u);
  EXPECT_EQ(set.bindings[1].property, BindingProperty::x);
  EXPECT_EQ(set.bindings[1].column, "a");  // stored clamped
  EXPECT_EQ(set.bindings[2].column, "new");

  DataSet full;
  for (std::uint64_t e = 0; e < kMaxBindings; ++e)
    full.bindings.push_back(binding(e * 2, BindingProperty::x));
  const std::vector<Binding> before = full.bindings;
  EXPECT_FALSE(data_set_put_binding(full, binding(1, BindingProperty::x)));
  EXPECT_EQ(full.bindings, before);
  EXPECT_TRUE(data_set_put_binding(full, binding(2, BindingProperty::x, "other")));
  EXPECT_EQ(full.bindings.size(), kMaxBindings);
  EXPECT_EQ(full.bindings[1].column, "other");
}

TEST(DataSetRemoveBindings, RemovesOneOrAllOfAnElement) {
  DataSet set;
  for (BindingProperty p : {BindingProperty::x, BindingProperty::y, BindingProperty::frame}) {
    data_set_put_binding(set, binding(1, p));
    data_set_put_binding(set, binding(2, p));
  }
  EXPECT_EQ(data_set_remove_bindings(set, 1, BindingProperty::y), 1u);
  EXPECT_EQ(data_set_remove_bindings(set, 1, BindingProperty::y), 0u);
  EXPECT_EQ(data_set_remove_bindings(set, 2, std::nullopt), 3u);
  ASSERT_EQ(set.bindings.size(), 2u);
  EXPECT_EQ(set.bindings[0].property, BindingProperty::x);
  EXPECT_EQ(set.bindings[1].property, BindingProperty::frame);
}

// ---- Table repair

DataTable normalized(DataTable t) {
  data_table_normalize(t);
  return t;
}

TEST(DataTableNormalize, NamesColumnsCleanlyAndDistinctly) {
  const DataTable t = normalized(table_of({{"a", {1}}, {"A", {2}}, {" \t", {3}}, {"a 2", {4}}}));
  std::vector<std::string> names;
  for (const DataColumn& c : t.columns)
    names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "A 2", "Column 3", "a 2 2"}));

  // A repeated 64-character name keeps 59 characters before its number.
  const std::string long_name(64, 'n');
  const DataTable l = normalized(table_of({{long_name, {}}, {long_name, {}}}));
  EXPECT_EQ(l.columns[1].name, std::string(59, 'n') + " 2");
  EXPECT_TRUE(data_table_is_normal(l));
}

TEST(DataTableNormalize, CutsColumnsAndRowsToTheCaps) {
  std::vector<DataColumn> wide(300);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i].name = "c" + std::to_string(i);
    wide[i].values.assign(5000, 1.0);
  }
  wide[3].values.resize(10);  // short columns are padded
  const DataTable t = normalized(table_of(std::move(wide)));
  ASSERT_EQ(t.columns.size(), 256u);
  for (const DataColumn& c : t.columns)
    EXPECT_EQ(c.values.size(), 3906u);  // 1,000,000 / 256
  EXPECT_EQ(t.columns[3].values[9], 1.0);
  EXPECT_EQ(t.columns[3].values[10], std::nullopt);
  EXPECT_TRUE(data_table_is_normal(t));

  const DataTable tall = normalized(table_of({{"a", Cells(150000, 2.0)}}));
  EXPECT_EQ(tall.columns[0].values.size(), 100000u);
}

TEST(DataTableNormalize, EmptiesNonFiniteCellsAndCleansTheSource) {
  DataTable t = table_of({{"a", {1, kNaN, kInf, -kInf, 2}}});
  t.source = "C:\\data/files\\scores\x01.csv";
  data_table_normalize(t);
  EXPECT_EQ(t.columns[0].values, (Cells{1, std::nullopt, std::nullopt, std::nullopt, 2}));
  EXPECT_EQ(t.source, "scores.csv");
  EXPECT_TRUE(data_table_is_normal(t));
}

TEST(DataTableNormalize, SortsRowsByTheKeyAndDropsAnUnknownKey) {
  const DataTable t =
      normalized(table_of({{"k", {3, std::nullopt, 1, 2}}, {"v", {30, 99, 10, 20}}}, "K"));
  EXPECT_EQ(t.key, "k");
  EXPECT_EQ(t.columns[0].values, (Cells{1, 2, 3, std::nullopt}));
  EXPECT_EQ(t.columns[1].values, (Cells{10, 20, 30, 99}));

  // Zero signs sort by total order, so a repaired key stays repaired.
  const DataTable zeros = normalized(table_of({{"k", {0.0, -0.0}}, {"v", {1, 2}}}, "k"));
  EXPECT_TRUE(std::signbit(*zeros.columns[0].values[0]));
  EXPECT_EQ(zeros.columns[1].values, (Cells{2, 1}));
  EXPECT_TRUE(data_table_is_normal(zeros));

  const DataTable unknown = normalized(table_of({{"k", {3, 1}}}, "missing"));
  EXPECT_EQ(unknown.key, std::nullopt);
  EXPECT_EQ(unknown.columns[0].values, (Cells{3, 1}));
}

TEST(DataTableIsNormal, AnswersWhetherNormalizingWouldChangeAnything) {
  DataTable source = table_of({});
  source.source = "a/b.csv";
  struct Case {
    DataTable table;
    bool normal;
  };
  const Case cases[] = {
      {table_of({{"a", {1, 2}}, {"b", {3, std::nullopt}}}), true},
      {table_of({}), true},
      {table_of({{"a", {1, 2}}, {"b", {3}}}), false},  // unequal lengths
      {table_of({{"a", {1}}, {"A", {3}}}), false},     // names clash
      {table_of({{" a", {1}}}), false},                // not clean
      {table_of({{"", {1}}}), false},                  // empty name
      {table_of({{"a", {kNaN}}}), false},              // non-finite cell
      {table_of({{"k", {1, 2}}}, "k"), true},          // ordered key
      {table_of({{"k", {1, 1, std::nullopt}}}, "k"), true},
      {table_of({{"k", {2, 1}}}, "k"), false},             // key out of order
      {table_of({{"k", {std::nullopt, 1}}}, "k"), false},  // empty before a number
      {table_of({{"k", {1, 2}}}, "K"), false},             // key would be renamed
      {table_of({{"k", {1, 2}}}, "x"), false},             // key names no column
      {source, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data_table_is_normal(c.table), c.normal);
    const DataTable repaired = normalized(c.table);
    EXPECT_TRUE(data_table_is_normal(repaired));
    if (c.normal) {
      EXPECT_EQ(repaired, c.table);
    }
  }
}

TEST(DataSetRepair, LeavesAWellFormedSetShared) {
  DataSet set;
  set.tables = {Shared<DataTable>::make(table_of({{"a", {1}}}))};
  data_set_put_binding(set, binding(1, BindingProperty::x));
  data_set_put_binding(set, binding(2, BindingProperty::x));
  Shared<DataSet> shared = Shared<DataSet>::make(std::move(set));
  const Shared<DataSet> before = shared;
  EXPECT_FALSE(data_set_repair(shared));
  EXPECT_TRUE(shared.same(before));
}

TEST(DataSetRepair, RepairsTablesAndBindingsCopyingOnlyWhatNeedsIt) {
  DataSet set;
  const Shared<DataTable> good = Shared<DataTable>::make(table_of({{"a", {1}}}));
  DataTable bad = table_of({{"a", {kNaN}}});
  bad.id = 2;
  DataTable repeated = table_of({{"b", {1}}});  // id 1 again
  set.tables = {good, Shared<DataTable>::make(bad), Shared<DataTable>::make(repeated)};
  for (std::uint64_t i = 3; i < 300; ++i) {
    DataTable extra = table_of({});
    extra.id = i;
    set.tables.push_back(Shared<DataTable>::make(std::move(extra)));
  }
  Binding first = binding(5, BindingProperty::y, "first");
  Binding second = binding(5, BindingProperty::y, "second");
  Binding loose = binding(1, BindingProperty::alpha);
  loose.frames = 0;
  set.bindings = {first, second, loose};
  Shared<DataSet> shared = Shared<DataSet>::make(std::move(set));
  const Shared<DataSet> before = shared;

  EXPECT_TRUE(data_set_repair(shared));
  EXPECT_FALSE(shared.same(before));
  const DataSet& out = *shared;
  ASSERT_EQ(out.tables.size(), 256u);
  EXPECT_TRUE(out.tables[0].same(good));
  EXPECT_EQ(out.tables[1]->id, 2u);
  EXPECT_EQ(out.tables[1]->columns[0].values[0], std::nullopt);
  EXPECT_EQ(out.tables[2]->id, 3u);  // the repeated id 1 is gone
  ASSERT_EQ(out.bindings.size(), 2u);
  EXPECT_EQ(out.bindings[0].element, 1u);
  EXPECT_EQ(out.bindings[0].frames, 1u);
  EXPECT_EQ(out.bindings[1].column, "first");
  EXPECT_EQ(before->bindings.size(), 3u);  // the old set is untouched
  EXPECT_FALSE(data_set_repair(shared));

  DataSet many;
  for (std::uint64_t e = 0; e < kMaxBindings + 5; ++e)
    many.bindings.push_back(binding(kMaxBindings + 5 - e, BindingProperty::x));
  Shared<DataSet> many_shared = Shared<DataSet>::make(std::move(many));
  EXPECT_TRUE(data_set_repair(many_shared));
  ASSERT_EQ(many_shared->bindings.size(), kMaxBindings);
  EXPECT_EQ(many_shared->bindings.front().element, 1u);
  EXPECT_EQ(many_shared->bindings.back().element, kMaxBindings);
}

// ---- Bound values on elements

Element instance(Affine transform = {}, ColorEffect color = NoColorEffect{}) {
  Element e;
  e.id = 7;
  e.transform = transform;
  e.color = color;
  SymbolInstance symbol;
  symbol.symbol = 1;
  e.kind = std::move(symbol);
  return e;
}

Element shape() {
  Element e;
  e.id = 8;
  Shape s;
  s.path = Shared<Path>::make();
  e.kind = std::move(s);
  return e;
}

TEST(ElementApplyPropertyValues, TransformValuesAreHeldAndRebuilt) {
  const Element e = instance(Affine::translate(3, 4));
  const Element same = element_apply_property_values(e, {});
  EXPECT_EQ(same.transform, e.transform);

  const BoundValue far[] = {{BindingProperty::x, 5e6f}};
  const Element moved = element_apply_property_values(e, far);
  EXPECT_EQ(moved.transform.m[4], 1e6f);
  EXPECT_EQ(moved.transform.m[5], 4);

  const BoundValue spin[] = {{BindingProperty::rotation, 400000}};
  const Element spun = element_apply_property_values(e, spin);
  // 100,000 degrees is 280 degrees past whole turns.
  EXPECT_NEAR(spun.transform.m[0], std::cos(280.0 * M_PI / 180.0), 1e-3);
  EXPECT_NEAR(spun.transform.m[1], std::sin(280.0 * M_PI / 180.0), 1e-3);
  EXPECT_EQ(spun.transform.m[4], 3);

  const BoundValue not_a_number[] = {{BindingProperty::x, std::nanf("")}};
  EXPECT_EQ(element_apply_property_values(e, not_a_number).transform, e.transform);

  // A later value for a property overwrites an earlier one.
  const BoundValue twice[] = {{BindingProperty::y, 10}, {BindingProperty::y, 20}};
  EXPECT_EQ(element_apply_property_values(e, twice).transform.m[5], 20);

  // Scales are percentages.
  const BoundValue half[] = {{BindingProperty::scale_x, 50}};
  EXPECT_NEAR(element_apply_property_values(e, half).transform.m[0], 0.5f, 1e-6);
}

TEST(ElementApplyPropertyValues, KeepsASymbolPivotInPlace) {
  Element e = instance();
  std::get<SymbolInstance>(e.kind).pivot = Vec2{10, 0};
  const BoundValue turn[] = {{BindingProperty::rotation, 90}};
  const Element turned = element_apply_property_values(e, turn);
  const Vec2 pivot = turned.transform.apply({10, 0});
  EXPECT_NEAR(pivot.x, 10, 1e-4);
  EXPECT_NEAR(pivot.y, 0, 1e-4);
}

TEST(ElementApplyPropertyValues, AlphaBecomesTheEffectsAlpha) {
  const Affine skewed{{1.1f, 0.3f, -0.7f, 0.9f, 12.5f, -3.25f}};
  struct Case {
    ColorEffect before;
    float alpha;
    ColorEffect expected;
  };
  const Case cases[] = {
      {NoColorEffect{}, 150, AlphaEffect{1}},
      {NoColorEffect{}, 40, AlphaEffect{0.4f}},
      {AlphaEffect{0.2f}, -10, AlphaEffect{0}},
      {BrightnessEffect{0.5f}, 100, BrightnessEffect{0.5f}},
      {TintEffect{0.5f, {1, 0, 0, 1}}, 50,
       AdvancedEffect{{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0, 0, 0}}},
      {BrightnessEffect{-0.5f}, 50, AdvancedEffect{{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0}}},
      {AdvancedEffect{{1, 1, 1, 1}, {0.1f, 0, 0, 0}}, 25,
       AdvancedEffect{{1, 1, 1, 0.25f}, {0.1f, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    const BoundValue alpha[] = {{BindingProperty::alpha, c.alpha}};
    const Element out = element_apply_property_values(instance(skewed, c.before), alpha);
    EXPECT_EQ(out.color, c.expected) << c.alpha;
    // Only alpha given: the transform is not rebuilt at all.
    EXPECT_EQ(out.transform, skewed);
  }
}

TEST(ElementApplyPropertyValues, FrameShowsOneFrameOfAnInstanceOnly) {
  const BoundValue frame[] = {{BindingProperty::frame, 12.5f}};
  const Element shown = element_apply_property_values(instance(), frame);
  EXPECT_EQ(std::get<SymbolInstance>(shown.kind).first_frame, 13u);
  EXPECT_EQ(std::get<SymbolInstance>(shown.kind).loop_mode, LoopMode::SingleFrame);

  const BoundValue huge[] = {{BindingProperty::frame, 1e9f}};
  EXPECT_EQ(
      std::get<SymbolInstance>(element_apply_property_values(instance(), huge).kind).first_frame,
      100000u);

  const Element s = shape();
  const Element unchanged = element_apply_property_values(s, frame);
  EXPECT_EQ(unchanged.kind_index(), ElementKindIndex::Shape);
  EXPECT_EQ(unchanged.transform, s.transform);
}

// A document whose table "t" has column "x" = 0, 100, 200 and which binds
// element 7's x and alpha and element 8's x.
Document bound_document() {
  Document doc = new_document();
  DataSet& data = doc.data.make_mut();
  DataTable t = table_of({{"x", {0, 100, 200}}});
  t.id = 50;
  data.tables = {Shared<DataTable>::make(std::move(t))};
  for (auto [element, property] :
       {std::pair{7u, BindingProperty::x}, std::pair{7u, BindingProperty::alpha},
        std::pair{8u, BindingProperty::x}}) {
    Binding b = binding(element, property, "x");
    b.table = 50;
    b.frames = 3;
    data_set_put_binding(data, b);
  }
  return doc;
}

TEST(ElementWithBindings, DrivesSymbolInstancesOnly) {
  const Document doc = bound_document();
  const auto bound = element_with_bindings(doc, instance(), 1);
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->transform.m[4], 100);
  EXPECT_EQ(bound->color, (ColorEffect{AlphaEffect{1}}));  // 100 % alpha

  EXPECT_EQ(element_with_bindings(doc, shape(), 1), std::nullopt);
  Element other = instance();
  other.id = 9;
  EXPECT_EQ(element_with_bindings(doc, other, 1), std::nullopt);
}

TEST(ApplyBindingsToElements, ReplacesOnlyBoundInstances) {
  const Document doc = bound_document();
  const std::vector<Shared<Element>> stored = {Shared<Element>::make(instance()),
                                               Shared<Element>::make(shape())};
  const std::vector<Shared<Element>> drawn = apply_bindings_to_elements(doc, stored, 2);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->transform.m[4], 200);
  EXPECT_TRUE(drawn[1].same(stored[1]));
  EXPECT_EQ(stored[0]->transform.m[4], 0);  // the keyframe's element is untouched

  const Document plain = new_document();
  const std::vector<Shared<Element>> untouched = apply_bindings_to_elements(plain, stored, 2);
  EXPECT_TRUE(untouched[0].same(stored[0]));
}

}  // namespace
}  // namespace kestrova
