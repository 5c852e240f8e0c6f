#pragma once
// Readers of the library's media: bitmaps and sounds with their files
// embedded as Base64 text. The declared sizes, rates and counts are kept as
// written and never compared with the bytes or used to size anything.

#include <cstdint>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

std::vector<Shared<Bitmap>> doc_read_bitmaps(Cursor& c);
std::vector<Shared<Sound>> doc_read_sounds(Cursor& c);

// One JSON string of Base64 text, decoded; refused with "bitmap data is not
// valid base64" (for a sound's data too).
Bytes decode_bitmap_base64(Cursor& c);

}  // namespace kestrova
