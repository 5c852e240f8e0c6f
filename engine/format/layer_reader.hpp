#pragma once
// Readers of timelines and their layers: the 21 keys of a layer with their
// defaults, its kind and mask mode, and its depth keys.

#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// The one key `layers`, required.
Timeline doc_read_timeline(Cursor& c);
// Each layer in its own shared record, in document order.
std::vector<Shared<Layer>> doc_read_layers(Cursor& c);
// In the order written: neither sorted nor checked for repeated frames.
std::vector<DepthKey> doc_read_depth_keys(Cursor& c);

}  // namespace kestrova
