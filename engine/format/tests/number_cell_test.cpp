#include "engine/format/number_cell.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrova {
namespace {

TEST(NumberCell, OrdinaryDecimalsMarkedOrNot) {
  struct Case {
    std::string text;
    bool decimal_comma;
    std::optional<double> want;
  };
  const Case cases[] = {
      {"12", false, 12},
      {" 50 % ", false, 50},
      {"50%%", false, 50},
      {"%", false, std::nullopt},
      {"-.5", false, -0.5},
      {"5.", false, 5},
      {"+1e3", false, 1000},
      {"1E-2", false, 0.01},
      {"3,5", false, std::nullopt},
      {"3,5", true, 3.5},
      {"1,234,5", true, std::nullopt},
      {"1,5.0", true, std::nullopt},
      {"1 000", false, std::nullopt},
      {"1_000", false, std::nullopt},
      {"$5", false, std::nullopt},
      {"5x", false, std::nullopt},
      {"inf", false, std::nullopt},
      {"NaN", false, std::nullopt},
      {"1e999", false, std::nullopt},
      {"e5", false, std::nullopt},
      {".", false, std::nullopt},
      {"", false, std::nullopt},
      {std::string(64, '1'), false, 1.1111111111111111e63},
      {std::string(65, '1'), false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_number_cell(c.text, c.decimal_comma), c.want)
        << '"' << c.text << "\" comma " << c.decimal_comma;
  }
}

}  // namespace
}  // namespace kestrova
