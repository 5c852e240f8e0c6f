#include "engine/format/value_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

template <class T>
std::string outcome(const std::expected<T, ReadError>& r) {
  return r ? "ok" : r.error().text();
}

TEST(ColourReader, BothFormsChannelsAsWrittenAndItsFaults) {
  struct Case {
    std::string_view text;
    std::string want;
    Rgba colour{};
  };
  const Case cases[] = {
      {R"({"a": 1, "b": 0, "g": 0, "r": 1, "extra": true})", "ok", {1, 0, 0, 1}},
      {R"({"r": 1, "g": 0.5, "b": 0, "a": 1})", "ok", {1, 0.5f, 0, 1}},
      {"[1, 0.5, 0, 1]", "ok", {1, 0.5f, 0, 1}},
      {"[2, -1, 0.25, 7]", "ok", {2, -1, 0.25f, 7}},  // not bounded
      {R"({"r": 1, "g": 0.5, "b": 0})", "missing field `a` at line 1 column 26"},
      {"[1, 0, 0]", "invalid length 3, expected struct Rgba with 4 elements at line 1 column 9"},
      {"[1, 0, 0, 1, 0.5]", "trailing characters at line 1 column 14"},
      {R"("#ff0000")", "invalid type: string \"#ff0000\", expected struct Rgba at line 1 column 9"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_rgba);
    EXPECT_EQ(outcome(r), c.want) << c.text;
    if (r && c.want == "ok") {
      EXPECT_EQ(*r, c.colour) << c.text;
    }
  }
}

TEST(PointReader, BothFormsAndItsFaults) {
  EXPECT_EQ(*read_text(R"({"y": 2, "x": 1})", doc_read_vec2), (Vec2{1, 2}));
  EXPECT_EQ(*read_text("[1.5, -2]", doc_read_vec2), (Vec2{1.5f, -2}));
  EXPECT_EQ(outcome(read_text(R"({"x": 1})", doc_read_vec2)),
            "missing field `y` at line 1 column 8");
  EXPECT_EQ(outcome(read_text("[1]", doc_read_vec2)),
            "invalid length 1, expected struct Vec2 with 2 elements at line 1 column 3");
  EXPECT_EQ(outcome(read_text(R"({"x": 1, "x": 2})", doc_read_vec2)),
            "duplicate field `x` at line 1 column 12");
}

TEST(TransformReader, SixNumbersUnderM) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"m": [1, 0, 0, 1, 10, 20]})", "ok"},
      {"[[1, 0, 0, 1, 10, 20]]", "ok"},
      {R"({"m": [1, 0, 0, 1, 10]})",
       "invalid length 5, expected an array of length 6 at line 1 column 22"},
      {R"({"m": [1, 0, 0, 1, 10, 20, 30]})", "trailing characters at line 1 column 28"},
      {R"({"m": null})", "invalid type: null, expected an array of length 6 at line 1 column 10"},
      {"{}", "missing field `m` at line 1 column 2"},
      {"[]", "invalid length 0, expected struct Affine with 1 element at line 1 column 2"},
  };
  for (const Case& c : cases) {
    const auto r = read_text(c.text, doc_read_affine);
    EXPECT_EQ(outcome(r), c.want) << c.text;
    if (r) {
      EXPECT_EQ(*r, (Affine{{1, 0, 0, 1, 10, 20}})) << c.text;
    }
  }
}

TEST(FourNumbers, NullOrExactlyFour) {
  EXPECT_EQ(*read_text("null", doc_json_read_opt_f32x4), std::nullopt);
  EXPECT_EQ(*read_text("[2, 0.5, 0.5, 1]", doc_json_read_opt_f32x4),
            (std::array<float, 4>{2, 0.5f, 0.5f, 1}));
  EXPECT_EQ(outcome(read_text("[1, 1, 1]", doc_json_read_opt_f32x4)),
            "invalid length 3, expected an array of length 4 at line 1 column 9");
  EXPECT_EQ(outcome(read_text("[1, 1, 1, 1, 1]", doc_json_read_opt_f32x4)),
            "trailing characters at line 1 column 14");
  EXPECT_EQ(outcome(read_text("{}", doc_json_read_opt_f32x4)),
            "invalid type: map, expected an array of length 4 at line 1 column 0");
}

TEST(BufferedValueReaders, ChannelsOfAnyNumberKindAndTheirOwnLengthMessage) {
  const auto buffered_rgba = [](std::string_view text) {
    const auto value = read_text(text, doc_json_read_content);
    return read_buffered(*value, [](Cursor& c) { return doc_read_rgba(c); });
  };
  EXPECT_EQ(*buffered_rgba(R"({"r": 1, "g": -1, "b": 0.5, "a": 18446744073709551615})"),
            (Rgba{1, -1, 0.5f, 18446744073709551615.0f}));
  EXPECT_EQ(*buffered_rgba("[1, 0, 0, 1]"), (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(outcome(buffered_rgba("[1, 0, 0, 1, 0.5]")),
            "invalid length 5, expected 4 elements in sequence");
  EXPECT_EQ(outcome(buffered_rgba(R"("red")")),
            "invalid type: string \"red\", expected struct Rgba");

  Content point;
  point.kind = Content::Kind::seq;
  point.seq = {Content::from_signed(-3), Content::from_double(0.25)};
  EXPECT_EQ(doc_read_vec2_buffered(point), (Vec2{-3, 0.25f}));
  point.seq.push_back(Content::from_unsigned(1));
  try {
    doc_read_vec2_buffered(point);
    ADD_FAILURE() << "three numbers read as a point";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.message, "invalid length 3, expected 2 elements in sequence");
    EXPECT_EQ(e.mark, kNoMark);
  }
}

std::string cell(std::string_view text) {
  const auto r = read_text(text, data_read_cell_value);
  if (!r) return r.error().text();
  if (std::holds_alternative<std::monostate>(*r)) return "empty";
  if (const double* d = std::get_if<double>(&*r)) return "number " + std::to_string(*d);
  return "text " + std::get<std::string>(*r);
}

TEST(DataCells, NumbersNumericStringsTextsAndEmpties) {
  const std::string long_text(200, 'x');
  const std::string long_wide = [] {
    std::string s;
    for (int i = 0; i < 200; ++i)
      s += "\xC3\xA9";  // é, two bytes each
    return s;
  }();
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"12", "number " + std::to_string(12.0)},
      {"-2.5e1", "number " + std::to_string(-25.0)},
      {R"("1e3")", "number " + std::to_string(1000.0)},
      {R"("12.5%")", "number " + std::to_string(12.5)},
      {R"("  50 %  ")", "number " + std::to_string(50.0)},
      {R"("3,5")", "text 3,5"},
      {R"("abc1")", "text abc1"},
      {R"("")", "text "},
      {"\"" + long_text + "\"", "text " + long_text.substr(0, 128)},
      {"\"" + long_wide + "\"", "text " + long_wide.substr(0, 256)},
      {"true", "empty"},
      {"null", "empty"},
      {"[1, 2]", "empty"},
      {R"({"a": {"b": [1]}})", "empty"},
      {std::string(kNestingBudget - 1, '[') + std::string(kNestingBudget - 1, ']'), "empty"},
      {std::string(kNestingBudget, '[') + std::string(kNestingBudget, ']'),
       "recursion limit exceeded at line 1 column " + std::to_string(kNestingBudget)},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cell(c.text), c.want) << c.text.substr(0, 40);
}

}  // namespace
}  // namespace kestrova
