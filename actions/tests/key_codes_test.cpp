#include "actions/key_codes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

// `F` alone is the letter key, like every other single letter.
TEST(KeyCodes, NamesAndPatterns) {
  struct Case {
    std::string name;
    int code;  // -1: none
  };
  const std::vector<Case> cases = {
      {"A", 65},         {"Z", 90},       {"a", -1},
      {"5", -1},         {"", -1},        {"NUMBER_5", 53},
      {"NUMPAD_5", 101}, {"NUMBER_", -1}, {"NUMBER_10", -1},
      {"F1", 112},       {"F12", 123},    {"F15", 126},
      {"F01", 112},      {"F+3", 114},    {"F0", -1},
      {"F16", -1},       {"F", 70},       {"F-1", -1},
      {"F1a", -1},       {"LEFT", 37},    {"left", -1},
      {"Left", -1},      {"ALT", -1},     {"CTRL", -1},
      {"ESC", -1},       {"RETURN", -1},  {"NUMPAD_PLUS", -1},
      {"BACKSPACE", 8},  {"QUOTE", 222},  {"NUMPAD_DIVIDE", 111},
      {"SPACE", 32},     {"DELETE", 46},
  };
  for (const Case& c : cases) {
    auto code = key_code_from_name(c.name);
    EXPECT_EQ(code ? int(*code) : -1, c.code) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
