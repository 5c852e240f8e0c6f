#include "engine/format/frame_sound_reader.hpp"

#include <vector>

#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<EnvelopePoint, 3> kEnvelopePointSpec{
    "struct EnvelopePoint",
    {{
        field<&EnvelopePoint::at>("at", kRequired),
        field<&EnvelopePoint::left>("left", kRequired),
        field<&EnvelopePoint::right>("right", kRequired),
    }},
};

// The file's own default repeat is 1, not the model's.
constexpr RecordSpec<FrameSound, 5> kFrameSoundSpec{
    "struct FrameSound",
    {{
        field<&FrameSound::sound>("sound", kRequired),
        field<&FrameSound::sync, unit_enum<kSoundSyncNames>>("sync"),
        field<&FrameSound::repeat>("repeat"),
        field<&FrameSound::loop>("loop"),
        field<&FrameSound::effect, doc_read_sound_effect>("effect"),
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
