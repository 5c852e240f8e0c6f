#pragma once
// Where the audio library's few log records go. Nothing is kept unless the
// program installs a sink; tests install one to see the records.

#include <string_view>

namespace kestrova {

enum class AudioLogLevel { Debug, Warn };

using AudioLogSink = void (*)(AudioLogLevel level, std::string_view target,
                              std::string_view message);

// Installs the sink (null removes it); returns the previous one.
AudioLogSink set_audio_log_sink(AudioLogSink sink);
bool audio_log_enabled();
void audio_log(AudioLogLevel level, std::string_view target, std::string_view message);

inline constexpr std::string_view kLogReadWav = "kestrova_audio::read::wav";
inline constexpr std::string_view kLogReadNative = "kestrova_audio::read::native";

}  // namespace kestrova
