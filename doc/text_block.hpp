#pragma once
// Text elements: the text with its own style, optional style runs and
// paragraph styles, an optional text field, text on a path, and the glyph
// outline with its colour pieces.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/once_cell.hpp"
#include "base/shared.hpp"
#include "doc/color.hpp"
#include "doc/filter.hpp"
#include "doc/script.hpp"
#include "geom/path.hpp"

namespace kestrova {

enum class TextShift : std::uint8_t { normal = 0, superscript = 1, subscript = 2 };
enum class TextAlign : std::uint8_t { left = 0, center = 1, right = 2 };

// A run styles the next `chars` characters (Unicode scalar values).
struct TextRun {
  std::uint32_t chars = 0;
  std::string font;
  float size = 32;
  bool b = false;
  bool i = false;
  Rgba color{0, 0, 0, 1};
  float letter_spacing = 0;
  TextShift shift = TextShift::normal;
  bool u = false;
  std::string url;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct ParagraphStyle {
  TextAlign align = TextAlign::left;
  float indent = 0;
  float left_margin = 0;
  float right_margin = 0;
  float line_spacing = 0;
  friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// A colour piece of the outline: the next `cmds` outline commands.
struct TextFill {
  Rgba color;
  std::string url;
  std::uint32_t cmds = 0;
  friend bool operator==(const TextFill&, const TextFill&) = default;
};

enum class TextFieldKind : std::uint8_t { static_text = 0, dynamic = 1, input = 2 };
enum class TextFieldLines : std::uint8_t {
  single = 0,
  multiline = 1,
  multiline_no_wrap = 2,
  password = 3
};

struct TextField {
  TextFieldKind kind = TextFieldKind::dynamic;
  TextFieldLines lines = TextFieldLines::single;
  bool selectable = true;
  bool border = false;
  Rgba border_color{0, 0, 0, 1};
  bool background = false;
  Rgba background_color{1, 1, 1, 1};
  std::uint32_t max_chars = 0;
  std::string variable;
  std::vector<Action> on_change;
  std::string embed;  // the characters to embed
  friend bool operator==(const TextField&, const TextField&) = default;
};

struct TextPath {
  Shared<Path> path;
  float offset = 0;
  bool flip = false;
};

// An outline piece: a value passed in and out, never stored.
struct TextOutlinePiece {
  std::string url;
  Rgba color;
  Shared<Path> path;
};

struct TextBlock {
  std::string text;  // paragraphs separated by "\n"
  std::string font;
  float size = 32;
  bool bold = false;
  bool italic = false;
  Rgba color{0, 0, 0, 1};
  float letter_spacing = 0;
  float line_spacing = 0;
  std::optional<float> width;
  Shared<Path> outline;
  float box_width = 0;
  float box_height = 0;
  std::optional<TextField> field;
  std::optional<TextPath> on_path;
  TextShift shift = TextShift::normal;
  bool underline = false;
  std::string url;
  float indent = 0;
  float left_margin = 0;
  float right_margin = 0;
  std::vector<TextRun> runs;
  std::vector<ParagraphStyle> paragraphs;
  std::vector<TextFill> fills;
  TextAlign align = TextAlign::left;
  std::vector<FilterEntry> filters;

  // The outline split by `fills`, for the outline and counts it was made
  // from; computed once per block instance (a copy starts empty).
  struct OutlineSplit {
    Shared<Path> outline;  // held, so its identity cannot be reused by another path
    std::vector<std::uint32_t> cmds;
    std::vector<Shared<Path>> pieces;
  };
  OnceCell<OutlineSplit> outline_cache;
};

}  // namespace kestrova
