#pragma once
// The frame clipboard: stretches of several layers copied with the library
// items their artwork needs, so they paste into any open document.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/command_error.hpp"
#include "base/shared.hpp"
#include "engine/commands/library_remap.hpp"

namespace kestrova {

struct Bitmap;
struct Element;
struct Engine;
struct Keyframe;
struct Sound;
struct Symbol;

// The symbols, bitmaps and sounds copied artwork refers to, shared with the
// document they came from.
struct ClipLibrary {
  std::vector<Shared<Symbol>> symbols;
  std::vector<Shared<Bitmap>> bitmaps;
  std::vector<Shared<Sound>> sounds;
  std::uint64_t session = 0;
};

struct ClipLayer {
  std::string name;
  std::vector<Shared<Keyframe>> keyframes;  // starts relative to the first copied frame
};

struct FrameClipboard {
  std::vector<ClipLayer> layers;
  ClipLibrary library;
  std::uint32_t count = 0;
};

// Follows instances, bitmap fills, groups and symbol timelines (32 levels,
// 10,000 references at most).
ClipLibrary clip_library_of_elements(const Engine& engine,
                                     std::span<const Shared<Element>> elements);
ClipLibrary clip_library_of_frames(const Engine& engine, std::span<const Shared<Element>> elements,
                                   std::span<const std::uint64_t> sounds);

// Brings carried items the document lacks into it: a record the document
// already holds under the same id maps to nothing, an equal bitmap or sound
// maps to the document's, anything else is added under a new id. Answers
// the id changes.
CommandExpected<LibraryIdMaps> import_clip_library(Engine& engine, const ClipLibrary& library);

// The clipboard every session shares, as the system clipboard is shared;
// null until the first copy.
std::shared_ptr<const FrameClipboard> frame_clipboard();
void set_frame_clipboard(std::shared_ptr<const FrameClipboard> clip);

}  // namespace kestrova
