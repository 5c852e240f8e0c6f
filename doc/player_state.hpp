#pragma once
// The timeline player's state as the document model reads it: which frame
// each scene and movie clip is on, what scripts set on instances, where the
// pointer is, and the live state of text fields. The player keeps more
// (its per-run lists and work queue); those are its own.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/color.hpp"
#include "doc/display_list.hpp"
#include "geom/path.hpp"

namespace kestrova {

// Element ids from the scene's timeline down to one instance. The vector's
// own ordering puts a prefix before the paths that extend it.
using InstancePath = std::vector<std::uint64_t>;

enum class InstanceVisibility : std::uint8_t { unset = 0, shown = 1, hidden = 2 };

// What scripts have set on one instance; an empty optional was never set.
struct InstanceState {
  std::optional<float> x;
  std::optional<float> y;
  std::optional<float> rotation;  // degrees
  std::optional<float> scale_x;
  std::optional<float> scale_y;
  std::optional<float> alpha;
  InstanceVisibility visible = InstanceVisibility::unset;
};

struct CaretStop {
  std::uint32_t char_index = 0;
  float x = 0;
};

struct GlyphCluster {
  std::uint32_t first_char = 0;
  std::uint32_t end_char = 0;  // just after the cluster's last character
  float x0 = 0;
  float x1 = 0;
};

struct TextLayoutRun {
  bool right_to_left = false;
};

struct TextLayoutLine {
  std::uint32_t first = 0;  // char index of the first character
  std::uint32_t end = 0;    // char index just after the last character
  std::vector<CaretStop> caret_stops;
  std::vector<GlyphCluster> clusters;  // empty when the layout gave none
  std::vector<TextLayoutRun> runs;
  bool right_to_left = false;  // the line's base direction
};

struct TextLayoutPiece {
  Rgba color;
  Shared<Path> path;
};

// A field's laid-out text. It is drawn as `pieces` when there are any, else
// as the one `outline` of the whole text.
struct TextLayout {
  std::vector<TextLayoutLine> lines;  // in text order
  float line_height = 0;
  float content_width = 0;
  float content_height = 0;
  Shared<Path> outline;
  std::vector<TextLayoutPiece> pieces;
};

// The player's state of one dynamic or input text field.
struct TextFieldState {
  bool live = false;          // holds text the viewer typed or a script set
  Shared<TextLayout> layout;  // null before the field was laid out
  float scroll_x = 0;         // how far the text is scrolled left
  float scroll_y = 0;         // and up inside the box
  std::uint32_t selection_start = 0;
  std::uint32_t selection_end = 0;
  std::uint32_t caret = 0;
  bool focused = false;
};

struct PlayerState {
  std::uint64_t scene = 0;  // index of the current scene
  std::uint32_t frame = 0;  // current frame within it
  std::map<InstancePath, InstanceState> instances;
  std::map<InstancePath, std::uint32_t> clip_frames;
  std::optional<InstancePath> hover;
  std::optional<InstancePath> pressed;
  bool pointer_down = false;
  std::map<InstancePath, TextFieldState> text_fields;
  // Script steps left; one run spends at most 100,000 of them.
  std::uint64_t script_steps = 0;
  ItemBudget instance_budget{0, false};  // the player's display step
  std::array<std::uint32_t, 4> random_state{};
  bool stopped = false;
};

}  // namespace kestrova
