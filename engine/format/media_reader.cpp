#include "engine/format/media_reader.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "base/base64.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kBadBase64 = "bitmap data is not valid base64";

constexpr RecordSpec<Bitmap, 6> kBitmapSpec{
    "struct Bitmap",
    {{
        field<&Bitmap::id>("id", kRequired),
        field<&Bitmap::name>("name", kRequired),
        field<&Bitmap::width>("width", kRequired),
        field<&Bitmap::height>("height", kRequired),
        field<&Bitmap::png, decode_bitmap_base64>("png", kRequired),
        field<&Bitmap::smoothing>("smoothing"),
    }},
};

constexpr RecordSpec<Sound, 7> kSoundSpec{
    "struct Sound",
    {{
        field<&Sound::id>("id", kRequired),
        field<&Sound::name>("name", kRequired),
        field<&Sound::format, unit_enum<kSoundFormatNames>>("format", kRequired),
        field<&Sound::rate>("rate", kRequired),
        field<&Sound::channels>("channels", kRequired),
        field<&Sound::frames>("frames", kRequired),
        field<&Sound::data, decode_bitmap_base64>("data", kRequired),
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
  return read_shared_record_list<kBitmapSpec>(c);
}

std::vector<Shared<Sound>> doc_read_sounds(Cursor& c) {
  return read_shared_record_list<kSoundSpec>(c);
}

}  // namespace kestrova
