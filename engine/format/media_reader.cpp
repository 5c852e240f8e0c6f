#include "engine/format/media_reader.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "base/base64.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kBadBase64 = "bitmap data is not valid base64";

constexpr RecordSpec<Bitmap, 6> kBitmapSpec{
    "struct Bitmap",
    {{
        {"id", true, [](Cursor& c, Bitmap& b) { b.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, Bitmap& b) { b.name = doc_json_read_string(c); }},
        {"width", true, [](Cursor& c, Bitmap& b) { b.width = doc_json_read_u32(c); }},
        {"height", true, [](Cursor& c, Bitmap& b) { b.height = doc_json_read_u32(c); }},
        {"png", true, [](Cursor& c, Bitmap& b) { b.png = decode_bitmap_base64(c); }},
        {"smoothing", false, [](Cursor& c, Bitmap& b) { b.smoothing = doc_json_read_bool(c); }},
    }},
};

constexpr RecordSpec<Sound, 7> kSoundSpec{
    "struct Sound",
    {{
        {"id", true, [](Cursor& c, Sound& s) { s.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, Sound& s) { s.name = doc_json_read_string(c); }},
        {"format", true, [](Cursor& c, Sound& s) { s.format = doc_read_sound_format(c); }},
        {"rate", true, [](Cursor& c, Sound& s) { s.rate = doc_json_read_u32(c); }},
        {"channels", true, [](Cursor& c, Sound& s) { s.channels = doc_json_read_u16(c); }},
        {"frames", true, [](Cursor& c, Sound& s) { s.frames = doc_json_read_u64(c); }},
        {"data", true, [](Cursor& c, Sound& s) { s.data = decode_bitmap_base64(c); }},
    }},
};

}  // namespace

Bytes decode_bitmap_base64(Cursor& c) {
  if (c.peek_kind() != ValueKind::string) c.fail_invalid_type("a string");
  auto decoded = base64_decode(c.take_string());
  if (!decoded) c.fail(std::string(kBadBase64));
  return Bytes::make(std::move(*decoded));
}

std::vector<Shared<Bitmap>> doc_read_bitmaps(Cursor& c) {
  return read_shared_list<Bitmap>(c,
                                  [](Cursor& c2, Bitmap& b) { read_record<kBitmapSpec>(c2, b); });
}

std::vector<Shared<Sound>> doc_read_sounds(Cursor& c) {
  return read_shared_list<Sound>(c, [](Cursor& c2, Sound& s) { read_record<kSoundSpec>(c2, s); });
}

SoundFormat doc_read_sound_format(Cursor& c) {
  return static_cast<SoundFormat>(doc_read_unit_variant(c, kSoundFormatNames));
}

std::uint16_t doc_json_read_u16(Cursor& c) {
  return static_cast<std::uint16_t>(doc_json_read_unsigned(c, UINT16_MAX, "u16"));
}

}  // namespace kestrova
