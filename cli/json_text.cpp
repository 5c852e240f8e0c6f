#include "cli/json_text.hpp"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

namespace kestrova {
namespace {

std::string position_text(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start + 1);
}

// Offset of the bracket that opens level kJsonMaxDepth + 1, if the text has
// one. Only meaningful up to the first syntax fault, which the checking pass
// below reports first when it comes earlier.
std::optional<std::size_t> too_deep_at(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// A SAX pass that builds nothing: it stops at the level limit or at the
// first syntax fault, so a hostile nesting depth never reaches the DOM.
class Checker final : public nlohmann::json_sax<Json> {
 public:
  bool too_deep = false;
  std::optional<std::string> fault;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t byte, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    fault = describe(byte, ex.what());
    return false;
  }

  std::string_view text;

 private:
  bool enter() {
    if (++depth_ > kJsonMaxDepth) {
      too_deep = true;
      return false;
    }
    return true;
  }
  bool leave() {
    --depth_;
    return true;
  }

  // The library's message reads "[json.exception.parse_error.N] parse error
  // at line L, column C: <detail>"; keep the detail and put the position in
  // our own form.
  std::string describe(std::size_t byte, std::string_view what) const {
    std::string_view detail = what;
    if (const std::size_t at = what.find("parse error"); at != std::string_view::npos) {
      if (const std::size_t colon = what.find(": ", at); colon != std::string_view::npos)
        detail = what.substr(colon + 2);
    }
    std::string out(detail);
    // `byte` is 1-based: the last character read, the faulty one.
    if (byte > 0) out += position_text(text, byte - 1);
    return out;
  }

  int depth_ = 0;
};

}  // namespace

std::expected<Json, std::string> parse_json_text(std::string_view text) {
  Checker checker;
  checker.text = text;
  if (!Json::sax_parse(text, &checker)) {
    if (checker.too_deep) {
      const std::optional<std::size_t> at = too_deep_at(text);
      return std::unexpected("recursion limit exceeded" + position_text(text, at.value_or(0)));
    }
    return std::unexpected(checker.fault.value_or("not JSON"));
  }
  return Json::parse(text);
}

}  // namespace kestrova
