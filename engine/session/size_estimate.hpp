#pragma once
// What an undo snapshot costs: the bytes a document keeps alive that a
// neighbouring document does not share with it. Records count as shared only
// when they are the very same record (pointer identity), never by content.
//
// The weights are an accounting rule, not a measurement of memory: the
// history's budget must drop the same steps whatever the storage looks like.

#include <cstdint>

namespace kestrova {

struct Document;

// Base 416 plus 8 per scene, per layer of every scene and per symbol; then
// each scene layer not held by `reference` adds its layer size against the
// reference's layer of the same id, and each symbol not held by `reference`
// adds 152 plus its name and the layer sizes of its unshared layers.
// Saturates instead of wrapping. Never fails.
std::uint64_t document_size_estimate(const Document& document, const Document& reference);

}  // namespace kestrova
