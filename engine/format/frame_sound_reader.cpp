#include "engine/format/frame_sound_reader.hpp"

#include <vector>

#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<EnvelopePoint, 3> kEnvelopePointSpec{
    "struct EnvelopePoint",
    {{
        {"at", true, [](Cursor& c, EnvelopePoint& p) { p.at = doc_json_read_f64(c); }},
        {"left", true, [](Cursor& c, EnvelopePoint& p) { p.left = doc_json_read_f32(c); }},
        {"right", true, [](Cursor& c, EnvelopePoint& p) { p.right = doc_json_read_f32(c); }},
    }},
};

// The file's own default repeat is 1, not the model's.
constexpr RecordSpec<FrameSound, 5> kFrameSoundSpec{
    "struct FrameSound",
    {{
        {"sound", true, [](Cursor& c, FrameSound& s) { s.sound = doc_json_read_u64(c); }},
        {"sync", false, [](Cursor& c, FrameSound& s) { s.sync = doc_read_sound_sync(c); }},
        {"repeat", false, [](Cursor& c, FrameSound& s) { s.repeat = doc_json_read_u32(c); }},
        {"loop", false, [](Cursor& c, FrameSound& s) { s.loop = doc_json_read_bool(c); }},
        {"effect", false, [](Cursor& c, FrameSound& s) { s.effect = doc_read_sound_effect(c); }},
    }},
};

}  // namespace

std::optional<FrameSound> doc_read_frame_sound(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  FrameSound s;
  s.repeat = 1;
  read_record<kFrameSoundSpec>(c, s);
  return s;
}

SoundSync doc_read_sound_sync(Cursor& c) {
  return static_cast<SoundSync>(doc_read_unit_variant(c, kSoundSyncNames));
}

SoundEffect doc_read_sound_effect(Cursor& c) {
  SoundEffect effect;
  const VariantTag tag = c.open_variant(kSoundEffectNames);
  effect.kind = static_cast<SoundEffectKind>(tag.index);
  if (effect.kind != SoundEffectKind::custom) {
    if (tag.with_value) c.read_unit();
  } else {
    if (!tag.with_value) c.fail("invalid type: unit variant, expected newtype variant");
    read_list(c, [&](Cursor& c2) {
      EnvelopePoint p;
      read_record<kEnvelopePointSpec>(c2, p);
      effect.points.push_back(p);
    });
  }
  c.close_variant(tag);
  return effect;
}

}  // namespace kestrova
