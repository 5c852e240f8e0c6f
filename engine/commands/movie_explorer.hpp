#pragma once
// The Movie Explorer's rows below a timeline and a keyframe: layers, frames,
// scripts, sounds, bitmaps, texts and symbol instances (with their handlers
// and, opened in place, their own timelines), as one flat list in display
// order. The top of the outline (scenes, definitions, filter, paging) is the
// tree assembly's; it calls `explorer_walk_layers` for each timeline shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/json.hpp"
#include "base/shared.hpp"

namespace kestrova {

struct Document;
struct Keyframe;
struct Layer;
struct Symbol;
struct Timeline;

inline constexpr std::size_t kMaxExplorerRows = 200'000;
inline constexpr std::uint32_t kMaxExplorerDepth = 48;
inline constexpr std::size_t kMaxExplorerSymbolStack = 48;

enum class ExplorerRowKind : std::uint8_t {
  scene = 0,
  definitions,
  symbol,
  layer,
  frame,
  script,
  handler,
  sound,
  instance,
  text,
  bitmap,
};

std::string_view explorer_kind_name(ExplorerRowKind kind);

struct ExplorerPathStep {
  std::uint64_t layer = 0;
  std::uint32_t frame = 0;
  std::uint64_t element = 0;
  friend bool operator==(const ExplorerPathStep&, const ExplorerPathStep&) = default;
};

// Where choosing a row goes; every part optional.
struct ExplorerLocation {
  std::optional<std::uint64_t> scene;
  std::optional<std::uint64_t> symbol;
  std::vector<ExplorerPathStep> path;  // instances to open, outermost first
  std::optional<std::uint64_t> layer;
  std::optional<std::uint32_t> frame;
  std::optional<std::uint64_t> element;
  friend bool operator==(const ExplorerLocation&, const ExplorerLocation&) = default;
};

struct ExplorerRow {
  std::string key;  // stable: built from ids and starts, so open rows survive edits
  std::uint32_t depth = 0;
  ExplorerRowKind kind = ExplorerRowKind::layer;
  std::string name;
  std::string extra;
  std::optional<std::uint32_t> frame;
  bool children = false;
  bool open = false;
  ExplorerLocation location;
  // The symbol kind for symbol and instance rows, the layer kind for layer rows.
  std::uint8_t type = 0;
};

struct ExplorerOptions {
  bool text = true;
  bool symbols = true;
  bool scripts = true;
  bool media = true;   // sounds and bitmaps
  bool frames = true;  // layer and keyframe rows
  std::unordered_set<std::string> expanded;
  bool open_all = false;
};

// One walk's state. The document must outlive it.
struct ExplorerWalk {
  ExplorerWalk(const Document& document, ExplorerOptions options);

  ExplorerOptions options;
  const Document& document;
  std::unordered_map<std::uint64_t, const Symbol*> symbols;
  std::vector<ExplorerRow> rows;
  bool full = false;
  // Whether a symbol's timeline shows anything, by id: instances of one
  // symbol ask again and again.
  std::unordered_map<std::uint64_t, bool> symbol_shows;
};

// Appends the row while fewer than 200,000 are listed; else drops it, sets
// `full` and answers false.
bool explorer_push_row(ExplorerWalk& walk, ExplorerRow row);

// The rows of a timeline's layers at `depth` (nothing beyond depth 48).
// `stack` holds the ids of the symbols opened on the way down.
void explorer_walk_layers(ExplorerWalk& walk, const Timeline& timeline, std::string_view prefix,
                          std::uint32_t depth, const ExplorerLocation& base,
                          std::vector<std::uint64_t>& stack);

// The rows of one keyframe's content; `base` already names its layer and frame.
void explorer_walk_keyframe(ExplorerWalk& walk, const Keyframe& keyframe, std::string_view key,
                            std::uint32_t depth, const ExplorerLocation& base,
                            std::vector<std::uint64_t>& stack);

bool explorer_keyframe_shows(const ExplorerOptions& options, const Keyframe& keyframe);
bool explorer_timeline_shows(const ExplorerOptions& options,
                             const std::vector<Shared<Layer>>& layers);

// The first line, trimmed, at most 80 characters; "…" follows when
// characters were cut or more lines follow.
std::string explorer_summary_text(std::string_view text);

Json explorer_node_json(const ExplorerRow& row);
Json location_json(const ExplorerLocation& location);

}  // namespace kestrova
