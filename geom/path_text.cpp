#include "geom/path_text.hpp"

#include <array>
#include <utility>

#include "base/number_text.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

// Byte classes of the reader's scan. Anything not listed (every byte of a
// non-ASCII character included) is unexpected.
enum ByteClass : unsigned char {
  kOther,
  kSeparator,
  kLetter,
  kNumberStart,  // digit, '+', '-', '.'
};

// How a byte continues a number run: digits and '.' always, 'e' and 'E' too
// (rare, so they leave the tight loop), a sign only right after them.
enum RunClass : unsigned char { kEndsRun, kInRun, kExponent, kSign };

struct ByteTables {
  std::array<unsigned char, 256> token{};
  std::array<unsigned char, 256> run{};
};

constexpr ByteTables make_byte_tables() {
  ByteTables t;
  for (unsigned char c : {' ', '\t', '\n', '\r', ','})
    t.token[c] = kSeparator;
  for (unsigned char c : {'M', 'L', 'Q', 'C', 'Z', 'z'})
    t.token[c] = kLetter;
  for (unsigned char c : {'+', '-', '.'})
    t.token[c] = kNumberStart;
  for (unsigned char c = '0'; c <= '9'; ++c) {
    t.token[c] = kNumberStart;
    t.run[c] = kInRun;
  }
  t.run['.'] = kInRun;
  t.run['e'] = kExponent;
  t.run['E'] = kExponent;
  t.run['+'] = kSign;
  t.run['-'] = kSign;
  return t;
}
constexpr ByteTables kBytes = make_byte_tables();

// The C/Q/L/M arity in numbers; 0 for anything else.
constexpr std::size_t arity(char command) {
  switch (command) {
    case 'M':
    case 'L':
      return 2;
    case 'Q':
      return 4;
    case 'C':
      return 6;
    default:
      return 0;
  }
}

// Early emission keeps at most two C groups pending.
constexpr std::size_t kEarlyEmitAt = 7;
constexpr std::size_t kMaxPending = 12;

std::string number_message(const char* before, std::string_view run, const char* after) {
  std::string m = before;
  m.append(run);
  m.append(after);
  return m;
}

std::string unexpected_character(std::string_view text, std::size_t pos) {
  std::string m = "unexpected character '";
  utf8_append(m, utf8_decode(text, pos));
  m.append("' in path data");
  return m;
}

std::string multiple_message(char command, std::size_t arity, std::size_t count) {
  std::string m(1, command);
  m.append(" needs a multiple of ");
  m.append(std::to_string(arity));
  m.append(" numbers, got ");
  m.append(std::to_string(count));
  return m;
}

std::string too_many_commands() {
  return "path has more than " + std::to_string(kMaxPathTextCommands) + " commands";
}

}  // namespace

void path_append_svg_data(std::string& out, const Path& path) {
  const std::span<const PathTag> tags = path.tags();
  const std::span<const Vec2> points = path.points();
  // Typical coordinates ("123.456") take about 8 bytes with their separator.
  out.reserve(out.size() + tags.size() + points.size() * 16);

  // One command at a time through a stack buffer: one append per command.
  constexpr char kLetters[] = {'M', 'L', 'Q', 'C', 'Z'};
  char buf[1 + 6 * (kNumberTextMax + 1)];
  std::size_t point = 0;
  for (const PathTag tag : tags) {
    char* o = buf;
    *o++ = kLetters[static_cast<int>(tag)];
    const int n = path_tag_points(tag);
    for (int k = 0; k < n; ++k, ++point) {
      if (k > 0) *o++ = ' ';
      o += format_path_number(o, points[point].x);
      *o++ = ' ';
      o += format_path_number(o, points[point].y);
    }
    out.append(buf, static_cast<std::size_t>(o - buf));
  }
}

std::string path_to_svg_data(const Path& path) {
  std::string out;
  path_append_svg_data(out, path);
  return out;
}

std::optional<std::string> path_data_emit(char command, std::vector<float>& pending, bool continued,
                                          Path& path) {
  if (command == 0) {
    if (!pending.empty()) return "number before the first command";
    return std::nullopt;
  }
  if (command == 'Z') {
    if (!pending.empty()) return "Z takes no numbers";
    path.close();
    // The cap bounds every emission, a run of Z letters included.
    if (path.size() > kMaxPathTextCommands) return too_many_commands();
    return std::nullopt;
  }
  const std::size_t n = arity(command);
  if (pending.empty() && continued) return std::nullopt;
  if (pending.empty() || n == 0 || pending.size() % n != 0) {
    return multiple_message(command, n, pending.size());
  }
  const float* v = pending.data();
  const float* const end = v + pending.size();
  switch (command) {
    case 'M':
      if (!continued) {
        path.move_to({v[0], v[1]});
        v += 2;
      }
      [[fallthrough]];
    case 'L':
      for (; v != end; v += 2)
        path.line_to({v[0], v[1]});
      break;
    case 'Q':
      for (; v != end; v += 4)
        path.quad_to({v[0], v[1]}, {v[2], v[3]});
      break;
    default:
      for (; v != end; v += 6)
        path.cubic_to({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
      break;
  }
  pending.clear();
  if (path.size() > kMaxPathTextCommands) return too_many_commands();
  return std::nullopt;
}

std::expected<Path, std::string> path_from_svg_data(std::string_view text) {
  Path path;
  std::vector<float> pending;
  pending.reserve(kMaxPending);
  char command = 0;
  bool continued = false;

  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = bytes[i];
    switch (kBytes.token[c]) {
      case kSeparator:
        ++i;
        break;
      case kLetter: {
        if (auto fault = path_data_emit(command, pending, continued, path)) {
          return std::unexpected(std::move(*fault));
        }
        command = c == 'z' ? 'Z' : static_cast<char>(c);
        continued = false;
        ++i;
        break;
      }
      case kNumberStart: {
        // The run takes digits, points and exponent letters, and a sign only
        // right after an exponent letter: "10-5" is two numbers, "1e-5" one.
        std::size_t j = i + 1;
        for (;;) {
          while (j < size && kBytes.run[bytes[j]] == kInRun)
            ++j;
          if (j == size || kBytes.run[bytes[j]] != kExponent) break;
          ++j;
          if (j < size && kBytes.run[bytes[j]] == kSign) ++j;
        }
        const std::string_view run = text.substr(i, j - i);
        i = j;
        float value = 0;
        switch (parse_f32(run, value)) {
          case NumberParse::ok:
            break;
          case NumberParse::bad:
            return std::unexpected(number_message("bad number '", run, "'"));
          case NumberParse::overflow:
            return std::unexpected(number_message("number '", run, "' is not finite"));
        }
        pending.push_back(value);
        if (pending.size() < kEarlyEmitAt) break;
        if (command == 0) return std::unexpected(std::string("number before the first command"));
        if (command == 'Z') return std::unexpected(std::string("Z takes no numbers"));
        if (pending.size() % arity(command) != 0) break;
        if (auto fault = path_data_emit(command, pending, continued, path)) {
          return std::unexpected(std::move(*fault));
        }
        continued = true;
        break;
      }
      default:
        return std::unexpected(unexpected_character(text, i));
    }
  }
  if (auto fault = path_data_emit(command, pending, continued, path)) {
    return std::unexpected(std::move(*fault));
  }
  return path;
}

}  // namespace kestrova
