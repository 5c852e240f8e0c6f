#include "engine/format/field_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {
namespace {

enum class Shade : std::uint8_t { light, dark };
constexpr std::array<std::string_view, 2> kShadeNames{"light", "dark"};

struct Inner {
  std::uint16_t count = 0;
};

// One member for each way an entry names its reader.
struct Sample {
  Inner inner;
  std::uint64_t size = 0;
  Shade shade = Shade::light;
  Shared<std::vector<float>> values;
  float twice = 0;
  std::optional<Vec2> at = Vec2{7, 7};
};

std::vector<float> read_floats(Cursor& c) {
  std::vector<float> out;
  read_list(c, [&](Cursor& c2) { out.push_back(doc_json_read_f32(c2)); });
  return out;
}

void read_twice(Cursor& c, float& out) {
  out = 2 * doc_json_read_f32(c);
}

constexpr RecordSpec<Sample, 6> kSampleSpec{
    "struct Sample",
    {{
        field<&Sample::inner, &Inner::count>("count", kRequired),
        field<&Sample::size, doc_json_read_usize>("size"),
        field<&Sample::shade, unit_enum<kShadeNames>>("shade"),
        field<&Sample::values, read_floats>("values"),
        field<&Sample::twice, read_twice>("twice"),
        field<&Sample::at>("at"),
    }},
};

Sample read_sample(Cursor& c) {
  Sample s;
  read_record<kSampleSpec>(c, s);
  return s;
}

TEST(FieldReader, EachEntryFormReadsItsMember) {
  const auto r = read_text(
      R"({"count": 3, "size": 9, "shade": "dark", "values": [1, 2], "twice": 1.5, "at": null})",
      read_sample);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->inner.count, 3);
  EXPECT_EQ(r->size, 9u);
  EXPECT_EQ(r->shade, Shade::dark);
  ASSERT_TRUE(r->values);
  EXPECT_EQ(*r->values, (std::vector<float>{1, 2}));
  EXPECT_EQ(r->twice, 3.0f);
  EXPECT_FALSE(r->at);

  const auto defaults = read_text(R"([3])", read_sample);
  ASSERT_TRUE(defaults) << defaults.error().text();
  EXPECT_FALSE(defaults->values);
  EXPECT_EQ(defaults->at, (Vec2{7, 7}));
}

// The member's type picks the reader, so each fault names that type.
TEST(FieldReader, FaultsNameTheReaderTheEntryPicked) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"count": 70000})", "invalid value: integer `70000`, expected u16"},
      {R"({"count": 1, "size": -1})", "invalid value: integer `-1`, expected usize"},
      {R"({"count": 1, "shade": "dim"})", "unknown variant `dim`, expected `light` or `dark`"},
      {R"({"count": 1, "at": [1]})", "invalid length 1, expected struct Vec2 with 2 elements"},
      {R"({"size": 1})", "missing field `count`"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, read_sample);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace kestrova
