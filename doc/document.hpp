#pragma once
// The in-memory document: a tree of reference-counted records shared between
// copies and copied only on the first write.
//
// An edit obtains, top down, every record on its way through the
// copy-on-write access (`layer_make_mut` and friends, or Shared::make_mut);
// every other copy of the document (undo snapshots, tabs, workers) keeps
// seeing the old records. A record never refers back to a record that holds
// it, so sharing never forms a cycle.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/shared.hpp"
#include "doc/armature.hpp"
#include "doc/color.hpp"
#include "doc/color_effect.hpp"
#include "doc/data.hpp"
#include "doc/easing.hpp"
#include "doc/filter.hpp"
#include "doc/library.hpp"
#include "doc/media_cells.hpp"
#include "doc/motion.hpp"
#include "doc/paint.hpp"
#include "doc/publish.hpp"
#include "doc/script.hpp"
#include "doc/sound.hpp"
#include "doc/stroke.hpp"
#include "doc/text_block.hpp"
#include "doc/video_ref.hpp"
#include "doc/warp.hpp"
#include "geom/affine.hpp"
#include "geom/path.hpp"

namespace kestrova {

struct Layer;
struct Keyframe;
struct Element;

using Bytes = Shared<std::vector<std::uint8_t>>;

struct Stage {
  std::uint32_t width = 1280;
  std::uint32_t height = 720;
  float fps = 24;
  Rgba background{1, 1, 1, 1};
  friend bool operator==(const Stage&, const Stage&) = default;
};

enum class GuideAxis : std::uint8_t { horizontal = 0, vertical = 1 };

// A ruler guide of the stage.
struct Guide {
  GuideAxis axis = GuideAxis::horizontal;
  float at = 0;  // stage pixels
  friend bool operator==(const Guide&, const Guide&) = default;
};

// Index 0 is the top row; a layer's neighbour above has the next lower index.
struct Timeline {
  std::vector<Shared<Layer>> layers;
};

enum class LayerKind : std::uint8_t {
  Normal = 0,
  Guide = 1,
  Mask = 2,
  Folder = 3,
  Camera = 4,
  Armature = 5
};
enum class MaskMode : std::uint8_t { coverage = 0, alpha = 1, luminance = 2 };

struct DepthKey {
  std::uint32_t frame = 0;
  float depth = 0;
  friend bool operator==(const DepthKey&, const DepthKey&) = default;
};

struct Layer {
  std::uint64_t id = 0;
  std::string name;
  LayerKind kind = LayerKind::Normal;
  std::optional<std::uint64_t> parent;  // the folder, mask or guide layer this one belongs to
  bool visible = true;
  bool locked = false;
  bool outline = false;  // stage only: draw the artwork as outlines in `color`
  Rgba color = rgb255(79, 163, 255);
  bool onion = true;
  std::uint8_t height = 1;                  // row height: 1, 2 or 3 times the normal row
  std::vector<Shared<Keyframe>> keyframes;  // ordered by start
  float depth = 0;
  std::vector<DepthKey> depth_keys;
  bool attached = false;  // stays put on screen while the camera moves
  float volume = 1;
  bool muted = false;
  Shared<ArmatureIn> armature;  // armature layers only
  MaskMode mask_mode = MaskMode::coverage;
  float opacity = 1;
  std::optional<std::uint64_t> rig_parent;  // the layer this one follows
  Shared<VideoRef> video;
};

enum class TweenKind : std::uint8_t { Classic = 0, Shape = 1 };

// Property groups a classic or shape tween can ease separately.
enum class TweenGroup : std::uint8_t {
  position = 0,
  rotation = 1,
  scale = 2,
  color = 3,
  filters = 4
};

// A classic or shape tween from this keyframe to the next.
struct Tween {
  Easing easing;
  TweenKind kind = TweenKind::Classic;
  bool orient = false;
  std::vector<std::pair<TweenGroup, Easing>> groups;
  bool keep_area = false;
  friend bool operator==(const Tween&, const Tween&) = default;
};

struct ShapeHint {
  Vec2 start;
  Vec2 end;
  friend bool operator==(const ShapeHint&, const ShapeHint&) = default;
};

struct Keyframe {
  std::uint32_t start = 0;                // first frame of the span, 0-based
  std::uint32_t duration = 1;             // frames covered; 0 reads as 1
  std::vector<Shared<Element>> elements;  // in stacking order
  std::optional<Tween> tween;
  std::optional<Motion> motion;
  std::vector<ShapeHint> hints;
  std::string label;
  std::optional<FrameSound> sound;
  std::optional<FrameScript> script;
  std::vector<JointAngle> pose;
};

enum class FillRule : std::uint8_t { NonZero = 0, EvenOdd = 1 };

struct Shape {
  Shared<Path> path;
  std::optional<Paint> fill;
  std::optional<Stroke> stroke;
  FillRule fill_rule = FillRule::NonZero;
  bool merge = false;  // takes part in merge drawing
  Shared<Warp> warp;
};

enum class LoopMode : std::uint8_t { Loop = 0, PlayOnce = 1, SingleFrame = 2 };

struct SymbolInstance {
  std::uint64_t symbol = 0;
  LoopMode loop_mode = LoopMode::Loop;
  std::uint32_t first_frame = 0;
  BlendMode blend = BlendMode::normal;
  std::vector<EventHandler> events;
  std::optional<Vec2> pivot;  // the transformation point
  std::vector<FilterEntry> filters;
};

// A camera element carries nothing of its own: its transform and colour
// effect are the view.
struct Camera {};

struct Group {
  Timeline members;
};

// The content of an element, in stored order: Shape, Symbol, Text, Camera, Group.
using ElementKind = std::variant<Shape, SymbolInstance, Shared<TextBlock>, Camera, Group>;

enum class ElementKindIndex : std::uint8_t {
  Shape = 0,
  Symbol = 1,
  Text = 2,
  Camera = 3,
  Group = 4
};

struct Element {
  std::uint64_t id = 0;
  std::string name;  // instance name; may be empty
  Affine transform;
  ColorEffect color;
  ElementKind kind;

  ElementKindIndex kind_index() const { return static_cast<ElementKindIndex>(kind.index()); }
};

struct Scene {
  std::string name;
  Timeline timeline;
  std::vector<Guide> guides;
};

enum class SymbolKind : std::uint8_t { Graphic = 0, MovieClip = 1, Button = 2 };

struct Linkage {
  std::string class_name;  // `class` in files
  std::string base;        // empty for none
  friend bool operator==(const Linkage&, const Linkage&) = default;
};

// 9-slice guides.
struct ScaleGrid {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  friend bool operator==(const ScaleGrid&, const ScaleGrid&) = default;
};

struct Symbol {
  std::uint64_t id = 0;
  std::string name;
  SymbolKind kind = SymbolKind::Graphic;
  std::optional<Linkage> linkage;
  std::optional<ScaleGrid> scale_grid;
  std::optional<ScaleGrid> scale_grid_kept;  // kept while 9-slice scaling is off
  Timeline timeline;
};

struct Bitmap {
  std::uint64_t id = 0;
  std::string name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes png;  // the image as a PNG file
  bool smoothing = true;
  DecodeOnceCell<DecodedImage> decoded;  // the pixels, decoded on first use; shared by copies
};

enum class SoundFormat : std::uint8_t { wav = 0, ogg = 1, mp3 = 2 };

struct Sound {
  std::uint64_t id = 0;
  std::string name;
  SoundFormat format = SoundFormat::wav;
  std::uint32_t rate = 44100;
  std::uint16_t channels = 2;
  std::uint64_t frames = 0;  // sample frames
  Bytes data;                // the sound file's bytes in `format`
  DecodeOnceCell<DecodedSound> decoded;  // the samples, decoded on first use; shared by copies
};

struct Grid {
  float spacing_x = 20;
  float spacing_y = 20;
  Rgba color = rgb255(148, 148, 148);
  bool over_objects = false;
  friend bool operator==(const Grid&, const Grid&) = default;
};

// Drawing aids.
struct Aids {
  Grid grid;
  Rgba guide_color = rgb255(62, 200, 240);
  friend bool operator==(const Aids&, const Aids&) = default;
};

struct Swatch {
  std::string name;  // may be empty
  SwatchPaint paint;
  friend bool operator==(const Swatch&, const Swatch&) = default;
};

struct SavedEase {
  std::string name;
  Easing ease;
  friend bool operator==(const SavedEase&, const SavedEase&) = default;
};

// Held by value by its owner (a session, a tab, a worker). Copying it is
// `clone_document`: four lists of references and a few counts.
struct Document {
  Stage stage;
  std::vector<Shared<Scene>> scenes;  // in playing order
  std::vector<Shared<Symbol>> library;
  std::vector<Shared<Bitmap>> bitmaps;
  std::vector<Shared<Sound>> sounds;
  Shared<LibraryTree> library_tree;
  std::string document_class;  // class of the main timeline; empty for none
  Shared<PublishProfile> publish;
  Shared<std::vector<Swatch>> swatches;
  Shared<Aids> aids;
  Shared<std::vector<SavedEase>> eases;
  Shared<DataSet> data;
  std::uint64_t next_id = 2;
};

// ---- Construction

Document new_document();
// A layer with the defaults and one empty keyframe at frame 0 of duration 1.
Layer layer_new(std::uint64_t id, std::string name);
// The content of a new group element: one layer "Layer 1" holding `elements`.
Group new_group_content(std::uint64_t layer_id, std::vector<Shared<Element>> elements);
std::vector<Swatch> default_swatches();

// The fields the file reader gathers; a legacy top-level timeline becomes a
// first scene "Scene 1".
struct DocumentBody {
  Document document;
  std::optional<Timeline> legacy_timeline;
};
Document document_from_body(DocumentBody body);

// An independent copy sharing every record.
inline Document clone_document(const Document& doc) {
  return doc;
}

// ---- Copy-on-write access: the record behind `slot`, copied first if shared.

inline Scene& scene_make_mut(Shared<Scene>& slot) {
  return slot.make_mut();
}
inline Symbol& symbol_make_mut(Shared<Symbol>& slot) {
  return slot.make_mut();
}
inline Layer& layer_make_mut(Shared<Layer>& slot) {
  return slot.make_mut();
}
inline Keyframe& keyframe_make_mut(Shared<Keyframe>& slot) {
  return slot.make_mut();
}
inline Element& element_make_mut(Shared<Element>& slot) {
  return slot.make_mut();
}
inline DataTable& data_table_make_mut(Shared<DataTable>& slot) {
  return slot.make_mut();
}
inline LibraryTree& library_tree_make_mut(Shared<LibraryTree>& slot) {
  return slot.make_mut();
}

// ---- Ids

// Ids run from 1 to 2^64 − 2; a counter at 2^64 − 1 is exhausted and hands
// out nothing (the creating command then says the document has run out of
// ids), so no id is ever handed out twice. A counter of 0 hands out 1.
std::optional<std::uint64_t> take_next_id(Document& doc);
inline constexpr std::uint64_t kIdsExhausted = UINT64_MAX;
inline constexpr std::string_view kOutOfIdsMessage = "this document has run out of ids";

// ---- Equality and checks

// The linkage's message, or none when it passes.
std::optional<std::string> linkage_check(const Linkage& linkage);
// The scale grid's message, or none when it passes.
std::optional<std::string> check_scale_grid(const ScaleGrid& grid);

// Class names: dot-joined segments of letters, digits, _ and $, each starting
// with a letter, _ or $; at most 256 characters.
bool is_class_name(std::string_view text);

}  // namespace kestrova
