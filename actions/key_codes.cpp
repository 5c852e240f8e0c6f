#include "actions/key_codes.hpp"

#include <array>

namespace kestrova {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t code;
};

constexpr std::array<NamedKey, 36> kNamedKeys = {{
    {"BACKSPACE", 8},
    {"TAB", 9},
    {"ENTER", 13},
    {"SHIFT", 16},
    {"CONTROL", 17},
    {"ALTERNATE", 18},
    {"CAPS_LOCK", 20},
    {"ESCAPE", 27},
    {"SPACE", 32},
    {"PAGE_UP", 33},
    {"PAGE_DOWN", 34},
    {"END", 35},
    {"HOME", 36},
    {"LEFT", 37},
    {"UP", 38},
    {"RIGHT", 39},
    {"DOWN", 40},
    {"INSERT", 45},
    {"DELETE", 46},
    {"NUMPAD_MULTIPLY", 106},
    {"NUMPAD_ADD", 107},
    {"NUMPAD_ENTER", 108},
    {"NUMPAD_SUBTRACT", 109},
    {"NUMPAD_DECIMAL", 110},
    {"NUMPAD_DIVIDE", 111},
    {"SEMICOLON", 186},
    {"EQUAL", 187},
    {"COMMA", 188},
    {"MINUS", 189},
    {"PERIOD", 190},
    {"SLASH", 191},
    {"BACKQUOTE", 192},
    {"LEFTBRACKET", 219},
    {"BACKSLASH", 220},
    {"RIGHTBRACKET", 221},
    {"QUOTE", 222},
}};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// F1 to F15: an unsigned decimal after the F, leading zeros and one plus
// sign allowed.
std::optional<std::uint8_t> function_key(std::string_view digits) {
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  unsigned n = 0;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
    if (n > 15) return std::nullopt;
  }
  if (n == 0) return std::nullopt;
  return static_cast<std::uint8_t>(111 + n);
}

std::optional<std::uint8_t> digit_after(std::string_view name, std::string_view prefix,
                                        int offset) {
  if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return std::nullopt;
  const char d = name.back();
  if (!is_digit(d)) return std::nullopt;
  return static_cast<std::uint8_t>(d + offset);
}

}  // namespace

std::optional<std::uint8_t> key_code_from_name(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return static_cast<std::uint8_t>(name[0]);
  if (auto c = digit_after(name, "NUMBER_", 0)) return c;
  if (auto c = digit_after(name, "NUMPAD_", 48)) return c;
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.code;
  }
  if (name.size() >= 2 && name[0] == 'F') return function_key(name.substr(1));
  return std::nullopt;
}

}  // namespace kestrova
