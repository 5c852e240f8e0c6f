#include "engine/format/record_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();

// A record of every key kind, standing for all records: `id` and `name`
// required with a defaulted key between them, an optional key, a defaulted
// boolean whose default is true.
struct Probe {
  std::uint64_t id = 0;
  float scale = 1;
  std::string name;
  std::optional<std::uint64_t> parent;
  bool flag = true;
  friend bool operator==(const Probe&, const Probe&) = default;
};

constexpr RecordSpec<Probe, 5> kProbeSpec{
    "struct Probe",
    {{
        {"id", true, [](Cursor& c, Probe& p) { p.id = doc_json_read_u64(c); }},
        {"scale", false, [](Cursor& c, Probe& p) { p.scale = doc_json_read_f32(c); }},
        {"name", true, [](Cursor& c, Probe& p) { p.name = doc_json_read_string(c); }},
        {"parent", false, [](Cursor& c, Probe& p) { p.parent = doc_json_read_opt_u64(c); }},
        {"flag", false, [](Cursor& c, Probe& p) { p.flag = doc_json_read_bool(c); }},
    }},
};

Probe read_probe(Cursor& c) {
  Probe p;
  read_record<kProbeSpec>(c, p);
  return p;
}

template <class T>
std::string outcome(const std::expected<T, ReadError>& r) {
  return r ? "ok" : r.error().text();
}

TEST(RecordRules, ObjectAndArrayFormsWithTheirFaults) {
  struct Case {
    std::string_view text;
    std::string want;  // "ok" or the message with its place
    Probe record{};
  };
  const Probe named{7, 1, "a", std::nullopt, true};
  const Case cases[] = {
      {R"({"id": 7, "name": "a"})", "ok", named},
      {R"({"flag": false, "parent": 3, "name": "b", "scale": 2, "id": 9})",
       "ok",
       {9, 2, "b", 3, false}},
      {R"({"id": 9, "scale": 2, "name": "b", "parent": 3, "flag": false})",
       "ok",
       {9, 2, "b", 3, false}},
      // Unknown keys are skipped whatever they hold, as often as they come.
      {R"({"id": 7, "x": {"a": [1, 2, {"b": null}]}, "name": "a", "x": 1})", "ok", named},
      {R"({"id": 7, "name": "a", "parent": null})", "ok", named},
      {R"({"name": "a"})", "missing field `id` at line 1 column 13"},
      {R"({})", "missing field `id` at line 1 column 2"},
      {R"({"id": 1})", "missing field `name` at line 1 column 9"},
      {R"({"ID": 1, "name": "a"})", "missing field `id` at line 1 column 22"},
      {R"({"name": "a", "name": "b"})", "duplicate field `name` at line 1 column 20"},
      {R"({"name": "a", "n\u0061me": "b"})", "duplicate field `name` at line 1 column 25"},
      {R"({"id":1,"name":"a","parent":null,"parent":2})",
       "duplicate field `parent` at line 1 column 41"},
      {R"({"id": "7"})", "invalid type: string \"7\", expected u64 at line 1 column 10"},
      {R"({"id": [1]})", "invalid type: sequence, expected u64 at line 1 column 7"},
      {R"({"id": 1, "name": "a", "flag": null})",
       "invalid type: null, expected a boolean at line 1 column 35"},
      {R"({"id": 1, "name": "a",})", "trailing comma at line 1 column 23"},
      {"null", "invalid type: null, expected struct Probe at line 1 column 4"},
      {R"("x")", "invalid type: string \"x\", expected struct Probe at line 1 column 3"},
      {"5", "invalid type: integer `5`, expected struct Probe at line 1 column 1"},
      // The array form: values in declaration order, stopping after any
      // value once the required ones are given.
      {R"([7, 2.5, "a", 3, false])", "ok", {7, 2.5f, "a", 3, false}},
      {R"([7, 1, "a"])", "ok", named},
      {R"([7, 1, "a", null])", "ok", named},
      // The index is the first missing required key's, not the count given.
      {"[7]", "invalid length 2, expected struct Probe with 5 elements at line 1 column 3"},
      {"[ ]", "invalid length 0, expected struct Probe with 5 elements at line 1 column 3"},
      {R"([7, 1, "a", null, true, 0])", "trailing characters at line 1 column 25"},
      {R"([7, 1, "a", null, true, ])", "trailing comma at line 1 column 25"},
      {R"([7, 1, "a",])", "trailing comma at line 1 column 12"},
      {R"([7, 1, "a", null, true)", "EOF while parsing a list at line 1 column 22"},
      {R"({"id": 7, "name": "a"} x)", "trailing characters at line 1 column 24"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, read_probe);
    EXPECT_EQ(outcome(r), c.want) << c.text;
    if (r && c.want == "ok") {
      EXPECT_EQ(*r, c.record) << c.text;
    }
  }
}

TEST(RecordRules, EachSourceWordsTheSameFaultItsOwnWay) {
  // A command value: no places, and a long array form says so in its words.
  const Json missing = {{"id", 1}};
  EXPECT_EQ(outcome(read_json_value(missing, read_probe)), "missing field `name`");
  const Json long_array = Json::array({1, 1, "a", nullptr, true, 0});
  EXPECT_EQ(outcome(read_json_value(long_array, read_probe)),
            "invalid length 6, expected fewer elements in array");
  const Json good = {{"name", "a"}, {"id", 7}, {"extra", {1, 2}}};
  ASSERT_TRUE(read_json_value(good, read_probe));
  EXPECT_EQ(*read_json_value(good, read_probe), (Probe{7, 1, "a", std::nullopt, true}));

  // A buffered value keeps repeated keys, so repeats are still refused.
  const auto buffered = [](std::string_view text) {
    const auto content = read_text(text, doc_json_read_content);
    return outcome(read_buffered(*content, read_probe));
  };
  EXPECT_EQ(buffered(R"({"name": "a", "name": "b", "id": 1})"), "duplicate field `name`");
  EXPECT_EQ(buffered(R"([1, 1, "a", null, true, 0])"),
            "invalid length 6, expected 5 elements in sequence");
  EXPECT_EQ(buffered("[1]"), "invalid length 2, expected struct Probe with 5 elements");
  EXPECT_EQ(buffered(R"([7, 1, "a"])"), "ok");

  // Read through the text, a buffered value's fault is placed where the
  // text reading stands: just after the buffered value.
  const auto via_text = read_text(R"(  {"id": 1}  )", [](Cursor& c) {
    const Content value = doc_json_read_content(c);
    Cursor inner(value);
    return read_probe(inner);
  });
  EXPECT_EQ(outcome(via_text), "missing field `name` at line 1 column 11");
}

template <class T>
std::function<std::string(Cursor&)> shown(T (*read)(Cursor&)) {
  return [read](Cursor& c) {
    const T v = read(c);
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      if (std::isinf(v)) return std::string(v > 0 ? "inf" : "-inf");
      return std::to_string(v);
    } else if constexpr (std::is_same_v<T, bool>) {
      return std::string(v ? "true" : "false");
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else {
      return std::to_string(v);
    }
  };
}

TEST(SingleValues, NumbersMeetTheirKindsRangesWithoutOverflow) {
  struct Case {
    std::function<std::string(Cursor&)> read;
    std::string_view text;
    std::string want;
  };
  const auto u8 = shown(doc_json_read_u8);
  const auto u32 = shown(doc_json_read_u32);
  const auto u64 = shown(doc_json_read_u64);
  const auto usize = shown(doc_json_read_usize);
  const auto f64 = shown(doc_json_read_f64);
  const auto boolean = shown(doc_json_read_bool);
  const auto string = shown(doc_json_read_string);
  const Case cases[] = {
      {u8, "255", "255"},
      {u8, "0", "0"},
      {u8, "-0", "0"},
      {u8, "256", "invalid value: integer `256`, expected u8 at line 1 column 3"},
      {u8, "-1", "invalid value: integer `-1`, expected u8 at line 1 column 2"},
      {u8, "1.5", "invalid type: floating point `1.5`, expected u8 at line 1 column 3"},
      {u32, "4294967295", "4294967295"},
      {u32, "4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {u32, "3.0", "invalid type: floating point `3.0`, expected u32 at line 1 column 3"},
      {u32, "1e2", "invalid type: floating point `100.0`, expected u32 at line 1 column 3"},
      {u32, "1280.5", "invalid type: floating point `1280.5`, expected u32 at line 1 column 6"},
      {u32, R"("12")", "invalid type: string \"12\", expected u32 at line 1 column 4"},
      {u32, "true", "invalid type: boolean `true`, expected u32 at line 1 column 4"},
      {u32, "{}", "invalid type: map, expected u32 at line 1 column 0"},
      {u64, "18446744073709551615", "18446744073709551615"},
      {u64, "18446744073709551616",
       "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 20"},
      {u64, "-1", "invalid value: integer `-1`, expected u64 at line 1 column 2"},
      {u64, "-9223372036854775809",
       "invalid value: integer `-9223372036854775809`, expected u64 at line 1 column 20"},
      {u64, "1e400", "number out of range at line 1 column 5"},
      {u64, "", "EOF while parsing a value at line 1 column 0"},
      {usize, "-1", "invalid value: integer `-1`, expected usize at line 1 column 2"},
      {f64, "1e300", std::to_string(1e300)},
      {f64, "18446744073709551616", std::to_string(18446744073709551616.0)},
      {f64, "1e400", "number out of range at line 1 column 5"},
      {f64, "null", "invalid type: null, expected f64 at line 1 column 4"},
      {boolean, "true", "true"},
      {boolean, "1", "invalid type: integer `1`, expected a boolean at line 1 column 1"},
      {boolean, R"("true")",
       "invalid type: string \"true\", expected a boolean at line 1 column 6"},
      {string, "null", "invalid type: null, expected a string at line 1 column 4"},
      {string, R"("a\u00e9")", "a\xC3\xA9"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, c.read);
    EXPECT_EQ(r ? *r : r.error().text(), c.want) << c.text;
  }
}

TEST(SingleValues, FloatsRoundOnceToTheNearest32BitValue) {
  struct Case {
    std::string_view text;
    float want;
  };
  const Case cases[] = {
      {"3", 3.0f},
      {"-0", -0.0f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},
      {"1e39", kInf},
      {"-1e39", -kInf},
      {"3.4028235677973366e38", kFloatMax},
      {"1e-50", 0.0f},
      {"18446744073709551616", 18446744073709551616.0f},
      // Rounding through a double first would give 1.0.
      {"1.00000005960464477550", 1.0000001f},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_json_read_f32);
    ASSERT_TRUE(r) << c.text << ": " << r.error().text();
    EXPECT_EQ(*r, c.want) << c.text;
    EXPECT_EQ(std::signbit(*r), std::signbit(c.want)) << c.text;
  }
  EXPECT_EQ(outcome(read_text("1e400", doc_json_read_f32)),
            "number out of range at line 1 column 5");
  EXPECT_EQ(outcome(read_text("null", doc_json_read_f32)),
            "invalid type: null, expected f32 at line 1 column 4");
}

TEST(SingleValues, EveryPathToAFloatRoundsAsTheNumberTextModuleDoes) {
  // Short decimals take a quick path; these must agree with the general
  // parser bit for bit, as must everything the writer writes.
  std::mt19937_64 rng(7);
  const auto check = [](const std::string& text) {
    float want = 0;
    ASSERT_EQ(parse_f32(text, want), NumberParse::ok) << text;
    const auto got = read_text(text, doc_json_read_f32);
    ASSERT_TRUE(got) << text << ": " << got.error().text();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(want)) << text;
    double want64 = 0;
    ASSERT_EQ(parse_f64(text, want64), NumberParse::ok) << text;
    const auto got64 = read_text(text, doc_json_read_f64);
    ASSERT_TRUE(got64) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*got64), std::bit_cast<std::uint64_t>(want64)) << text;
  };
  for (const char* text : {"0.30980393", "12345678", "16777216", "16777217", "1234567.8", "-0.5",
                           "9.999999", "0.0000001", "99999999", "123456789"}) {
    check(text);
  }
  for (int n = 0; n < 20000; ++n) {
    const std::uint64_t r = rng();
    std::string text = (r & 1) ? "-" : "";
    text += std::to_string((r >> 1) % 100000000);
    const int frac = static_cast<int>((r >> 40) % 9);
    if (frac > 0) {
      std::string digits = std::to_string((r >> 8) % 1000000000);
      digits.resize(static_cast<std::size_t>(frac), '7');
      text += "." + digits;
    }
    check(text);
  }
  for (int n = 0; n < 20000; ++n) {
    const auto bits = static_cast<std::uint32_t>(rng());
    const float v = std::bit_cast<float>(bits);
    if (!std::isfinite(v)) continue;
    check(f32_text(v));
  }
}

TEST(SingleValues, NumbersInsideLongerTextReadAsTheyDoAlone) {
  // Inside a document the short forms have text enough after them for the
  // word-at-a-time readers; each must take exactly the number's bytes and
  // give what the general parser gives, or leave the number to it.
  const std::string after = ",                   ]";
  const auto f32_inside = [&](const std::string& number, float& value, std::size_t& taken) {
    const std::string text = number + after;
    JsonReader reader(text);
    Cursor c(reader);
    value = doc_json_read_f32(c);
    taken = reader.pos();
  };
  std::vector<std::string> numbers = {
      "0",        "-0",        "7",          "0.5",       "-3.25",      "12.5",       "1.0",
      "0.0",      "12345678",  "1234567.8",  "1.2345678", "0.0000001",  "16777216",   "16777217",
      "99999999", "123456789", "1.23456789", "00",        "01.5",       "1e3",        "1.5E-2",
      "2.50e1",   "-0.000",    "9.999999",   "-7.",       "0.30980393", "1234.56789", "5.",
  };
  std::mt19937_64 rng(11);
  for (int n = 0; n < 5000; ++n) {
    const std::uint64_t r = rng();
    std::string text = (r & 1) ? "-" : "";
    text += std::to_string((r >> 1) % 1000000 >> ((r >> 30) % 20));
    const int frac = static_cast<int>((r >> 40) % 9);
    if (frac > 0) text += "." + std::to_string((r >> 8) % 1000000000).substr(0, frac);
    numbers.push_back(text);
  }
  for (const std::string& number : numbers) {
    float want = 0;
    const bool valid = number.find_first_not_of("-0123456789.eE") == std::string::npos &&
                       read_text(number, doc_json_read_f32).has_value();
    float got = 0;
    std::size_t taken = 0;
    if (!valid) {
      // Malformed numbers are refused inside longer text as well.
      EXPECT_ANY_THROW(f32_inside(number, got, taken)) << number;
      continue;
    }
    ASSERT_EQ(parse_f32(number, want), NumberParse::ok) << number;
    ASSERT_NO_THROW(f32_inside(number, got, taken)) << number;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << number;
    EXPECT_EQ(taken, number.size()) << number;
  }

  struct Case {
    std::string_view text;
    std::uint64_t want;  // taken whole when the reading succeeds
    bool ok;
  };
  const Case unsigned_cases[] = {
      {"0", 0, true},
      {"9", 9, true},
      {"1234567", 1234567, true},
      {"12345678", 12345678, true},
      {"123456789", 123456789, true},
      {"1234567890123456789", 1234567890123456789u, true},
      {"18446744073709551615", UINT64_MAX, true},
      {"00", 0, false},
      {"0123", 0, false},
      {"12.5", 0, false},
      {"12e1", 0, false},
  };
  for (const Case& c : unsigned_cases) {
    const std::string text = std::string(c.text) + after;
    JsonReader reader(text);
    Cursor cursor(reader);
    if (!c.ok) {
      EXPECT_ANY_THROW(doc_json_read_u64(cursor)) << c.text;
      continue;
    }
    EXPECT_EQ(doc_json_read_u64(cursor), c.want) << c.text;
    EXPECT_EQ(reader.pos(), c.text.size()) << c.text;
  }
}

TEST(SingleValues, CommandValuesFollowTheSameNumberRules) {
  struct Case {
    Json value;
    std::function<std::string(Cursor&)> read;
    std::string want;
  };
  const auto u8 = shown(doc_json_read_u8);
  const auto u32 = shown(doc_json_read_u32);
  const auto u64 = shown(doc_json_read_u64);
  const auto f32 = shown(doc_json_read_f32);
  const Case cases[] = {
      {Json(256), u8, "invalid value: integer `256`, expected u8"},
      {Json(-1), u64, "invalid value: integer `-1`, expected u64"},
      {Json(3.0), u32, "invalid type: floating point `3.0`, expected u32"},
      {Json(std::uint64_t{4294967295}), u32, "4294967295"},
      {Json("7"), u32, "invalid type: string \"7\", expected u32"},
      {Json(1e39), f32, "inf"},
      {Json(-std::numeric_limits<double>::max()), f32, "-inf"},
      {Json(static_cast<double>(kFloatMax)), f32, std::to_string(kFloatMax)},
      {Json(5), f32, std::to_string(5.0f)},
  };
  for (const Case& c : cases) {
    const auto r = read_json_value(c.value, c.read);
    EXPECT_EQ(r ? *r : r.error().text(), c.want) << c.value.dump();
  }
}

TEST(SingleValues, OptionalValuesTakeNullAndRefuseMisspeltOnes) {
  EXPECT_EQ(*read_text("null", doc_json_read_opt_u64), std::nullopt);
  EXPECT_EQ(*read_text("12", doc_json_read_opt_u64), 12u);
  EXPECT_EQ(outcome(read_text("nil", doc_json_read_opt_u64)), "expected ident at line 1 column 2");
  EXPECT_EQ(outcome(read_text("nul", doc_json_read_opt_u64)),
            "EOF while parsing a value at line 1 column 3");
  EXPECT_EQ(outcome(read_text("nulx", doc_json_read_opt_u64)), "expected ident at line 1 column 4");
  EXPECT_EQ(*read_text("null", doc_json_read_opt_f32), std::nullopt);
  EXPECT_EQ(*read_text(R"("x")", doc_json_read_opt_string), "x");
}

constexpr std::array<std::string_view, 3> kNames{"Normal", "Guide", "Mask"};

std::size_t read_name(Cursor& c) {
  return doc_read_unit_variant(c, kNames);
}

TEST(UnitEnumerations, NameOrOneKeyObjectHoldingNull) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"("Mask")", "2"},
      {R"({"Mask": null})", "2"},
      {R"( { "Guide" : null } )", "1"},
      {R"("mask")",
       "unknown variant `mask`, expected one of `Normal`, `Guide`, `Mask` at line 1 column 6"},
      {R"({"mask": null})",
       "unknown variant `mask`, expected one of `Normal`, `Guide`, `Mask` at line 1 column 7"},
      {R"({"Mask": 1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
      {R"({"Mask": {}})", "invalid type: map, expected unit at line 1 column 9"},
      {R"({})", "expected value at line 1 column 2"},
      {R"({"Mask": null, "Guide": null})", "expected value at line 1 column 14"},
      {R"({"Mask": null)", "EOF while parsing an object at line 1 column 13"},
      {R"({5: null})", "key must be a string at line 1 column 2"},
      {"5", "expected value at line 1 column 1"},
      {"null", "expected value at line 1 column 1"},
      {"[]", "expected value at line 1 column 1"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, read_name);
    EXPECT_EQ(r ? std::to_string(*r) : r.error().text(), c.want) << c.text;
  }
}

TEST(UnitEnumerations, BufferedAndCommandValues) {
  const auto from_value = [](const Json& v) {
    const auto r = read_json_value(v, read_name);
    return r ? std::to_string(*r) : r.error().text();
  };
  EXPECT_EQ(from_value("Mask"), "2");
  EXPECT_EQ(from_value({{"Guide", nullptr}}), "1");
  EXPECT_EQ(from_value(5), "invalid type: integer `5`, expected string or map");
  EXPECT_EQ(from_value(Json::object()), "invalid value: map, expected map with a single key");
  EXPECT_EQ(from_value({{"Guide", Json::object()}}), "invalid type: map, expected unit");

  Content value;
  value.kind = Content::Kind::map;
  Content empty_map;
  empty_map.kind = Content::Kind::map;
  value.map.push_back({"Guide", empty_map});
  const auto r = read_buffered(value, read_name);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(*r, 1u);
}

TEST(Lists, AnArrayOfElementsAndNothingElse) {
  const auto count = [](Cursor& c) {
    int n = 0;
    read_list(c, [&](Cursor& c2) {
      doc_json_read_u32(c2);
      ++n;
    });
    return n;
  };
  EXPECT_EQ(*read_text("[]", count), 0);
  EXPECT_EQ(*read_text("[1, 2, 3]", count), 3);
  EXPECT_EQ(outcome(read_text("null", count)),
            "invalid type: null, expected a sequence at line 1 column 4");
  EXPECT_EQ(outcome(read_text("{}", count)),
            "invalid type: map, expected a sequence at line 1 column 0");
  EXPECT_EQ(outcome(read_text("[1, 2, ]", count)), "trailing comma at line 1 column 8");
}

TEST(BufferedValues, KeepKindsOrderAndRepeatsAndSpendTheBudget) {
  const auto r =
      read_text(R"({"b": [1, -2, 2.5, 1e30, 99999999999999999999], "a": "x", "b": null})",
                doc_json_read_content);
  ASSERT_TRUE(r) << r.error().text();
  const Content& v = *r;
  ASSERT_EQ(v.kind, Content::Kind::map);
  ASSERT_EQ(v.map.size(), 3u);
  EXPECT_EQ(v.map[0].key, "b");
  EXPECT_EQ(v.map[1].key, "a");
  EXPECT_EQ(v.map[2].key, "b");
  const auto& seq = v.map[0].value.seq;
  ASSERT_EQ(seq.size(), 5u);
  EXPECT_EQ(seq[0].kind, Content::Kind::unsigned_int);
  EXPECT_EQ(seq[1].kind, Content::Kind::negative_int);
  EXPECT_EQ(seq[1].i, -2);
  EXPECT_EQ(seq[2].kind, Content::Kind::floating);
  EXPECT_EQ(seq[2].f, 2.5);
  EXPECT_EQ(seq[4].kind, Content::Kind::big_int);
  EXPECT_EQ(describe_content(seq[4]), "integer `99999999999999999999`");

  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(read_text(nested(kNestingBudget - 1), doc_json_read_content));
  EXPECT_EQ(outcome(read_text(nested(kNestingBudget), doc_json_read_content)),
            "recursion limit exceeded at line 1 column " + std::to_string(kNestingBudget));
}

}  // namespace
}  // namespace kestrova
