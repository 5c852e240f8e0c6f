#include "doc/sound_names.hpp"

#include <array>
#include <string>

#include "base/text_clean.hpp"

namespace kestrova {

namespace {

constexpr std::array<std::string_view, 4> kSyncNames{"event", "start", "stop", "stream"};

}  // namespace

std::uint8_t sound_sync_from_name(std::string_view text) {
  const std::string key = ascii_lower(trim_unicode_space(text));
  for (std::size_t code = 0; code < kSyncNames.size(); ++code) {
    if (key == kSyncNames[code]) return static_cast<std::uint8_t>(code);
  }
  return kNotASoundSync;
}

std::string_view sound_sync_name(SoundSync sync) {
  const auto code = static_cast<std::size_t>(sync);
  return code < kSyncNames.size() ? kSyncNames[code] : kSyncNames[0];
}

}  // namespace kestrova
