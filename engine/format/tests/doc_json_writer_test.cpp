#include "engine/format/doc_json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "doc/color.hpp"
#include "geom/affine.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

// One record writer for both layouts: what the layouts must agree on.
void write_sample(DocJsonWriter& w) {
  w.begin_object();
  w.field_u64("id", 7);
  w.field_string("name", "a b");
  w.key("empty_list");
  w.begin_array();
  w.end_array();
  w.key("empty_record");
  w.begin_object();
  w.end_object();
  w.key("list");
  w.begin_array();
  w.f32(1);
  w.begin_object();
  w.field_bool("on", true);
  w.end_object();
  w.null_value();
  w.end_array();
  w.end_object();
}

TEST(DocJsonWriter, CompactLayoutHasNoWhiteSpace) {
  DocJsonWriter w(JsonLayout::compact);
  write_sample(w);
  EXPECT_EQ(
      w.text(),
      R"({"id":7,"name":"a b","empty_list":[],"empty_record":{},"list":[1.0,{"on":true},null]})");
}

TEST(DocJsonWriter, PrettyLayoutIndentsByTwoAndKeepsEmptyContainersOnOneLine) {
  DocJsonWriter w(JsonLayout::pretty);
  write_sample(w);
  EXPECT_EQ(w.text(),
            "{\n"
            "  \"id\": 7,\n"
            "  \"name\": \"a b\",\n"
            "  \"empty_list\": [],\n"
            "  \"empty_record\": {},\n"
            "  \"list\": [\n"
            "    1.0,\n"
            "    {\n"
            "      \"on\": true\n"
            "    },\n"
            "    null\n"
            "  ]\n"
            "}");
}

TEST(DocJsonWriter, StringsEscapeQuotesBackslashesAndControlBytesOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/é✓", "\"\x7f/é✓\""},  // DEL, slash and UTF-8 pass through
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    DocJsonWriter w(JsonLayout::compact);
    w.string(c.in);
    EXPECT_EQ(w.text(), c.out);
  }
}

TEST(DocJsonWriter, FloatsTakeTheFileNumberForms) {
  struct Case {
    float f;
    const char* text;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {2.0f, "2.0"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},  // shortest text that reads back, not 0.100000001
      {0.000001f, "0.000001"},
      {1.5e-7f, "1.5e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {16777216.0f, "16777216.0"},
      {-3.25f, "-3.25"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {nan, "0.0"},
      {inf, "0.0"},
      {-inf, "0.0"},
  };
  for (const Case& c : cases) {
    DocJsonWriter w(JsonLayout::compact);
    w.f32(c.f);
    EXPECT_EQ(w.text(), c.text) << c.f;
  }
}

TEST(DocJsonWriter, DoublesUsePlainNotationFromMinusFiveToFifteen) {
  struct Case {
    double f;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.1, "0.1"},    {0.00001, "0.00001"}, {0.000001, "1e-6"}, {1e15, "1000000000000000.0"},
      {1e16, "1e+16"}, {2.5, "2.5"},         {-0.0, "-0.0"},     {std::nan(""), "0.0"},
  };
  for (const Case& c : cases) {
    DocJsonWriter w(JsonLayout::compact);
    w.f64(c.f);
    EXPECT_EQ(w.text(), c.text) << c.f;
  }
}

TEST(DocJsonWriter, IntegersArePlainDecimal) {
  DocJsonWriter w(JsonLayout::compact);
  w.begin_array();
  w.u64(0);
  w.u64(UINT64_MAX);
  w.i64(INT64_MIN);
  w.end_array();
  EXPECT_EQ(w.text(), "[0,18446744073709551615,-9223372036854775808]");
}

TEST(DocJsonWriter, OmissionComparesFloatsAsNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DocJsonWriter w(JsonLayout::compact);
  w.begin_object();
  w.field_f32_unless("zero", 0.0f, 0);
  w.field_f32_unless("negative_zero", -0.0f, 0);  // equal to 0: left out
  w.field_f32_unless("nan", nan, 1);              // equal to nothing: written, as 0.0
  w.field_f32_unless("one", 1, 1);
  w.field_f64_unless("scale", 2, 1);
  w.field_bool_unless("onion", true, true);
  w.field_bool_unless("muted", true, false);
  w.field_u64_unless("height", 1, 1);
  w.field_string_unless_empty("base", "");
  w.field_opt_u64("parent", std::nullopt);
  w.field_opt_u64("rig_parent", 0);
  w.end_object();
  EXPECT_EQ(w.text(), R"({"nan":0.0,"scale":2.0,"muted":true,"rig_parent":0})");
}

// The codec's own cases are in base/tests/base64_test.cpp; here, that the
// text lands as one JSON string.
TEST(DocJsonWriter, Base64IsOneQuotedString) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    DocJsonWriter w(JsonLayout::compact);
    w.base64(bytes);
    EXPECT_EQ(w.text(), "\"" + std::string(c.text) + "\"") << c.bytes;
  }
}

TEST(DocJsonWriter, ValueRecordsTakeTheirFileForms) {
  DocJsonWriter w(JsonLayout::compact);
  w.begin_array();
  write_rgba(w, Rgba{1, 0.5f, 0, 1});
  write_vec2(w, Vec2{-3, 0.25f});
  write_affine(w, Affine::translate(10, std::numeric_limits<float>::quiet_NaN()));
  w.end_array();
  EXPECT_EQ(w.text(), R"([{"r":1.0,"g":0.5,"b":0.0,"a":1.0},{"x":-3.0,"y":0.25},)"
                      R"({"m":[1.0,0.0,0.0,1.0,10.0,0.0]}])");
}

TEST(DocJsonWriter, PathReferenceOutsideAFileIsPathText) {
  Path p;
  p.move_to({0, 0});
  p.line_to({100, 0.5f});
  p.close();
  DocJsonWriter w(JsonLayout::compact);
  w.begin_array();
  w.path_ref(make_shared_record<Path>(p));
  w.path_ref(Shared<Path>{});
  w.end_array();
  EXPECT_EQ(w.text(), R"(["M0 0L100 0.5Z",""])");
  EXPECT_FALSE(w.failed());
}

TEST(DocJsonWriter, TheFirstFailureIsKept) {
  DocJsonWriter w(JsonLayout::compact);
  EXPECT_FALSE(w.failed());
  w.fail("first");
  w.fail("second");
  ASSERT_TRUE(w.failed());
  EXPECT_EQ(*w.error(), "first");
}

}  // namespace
}  // namespace kestrova
