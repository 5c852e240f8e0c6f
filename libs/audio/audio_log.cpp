#include "libs/audio/audio_log.hpp"

#include <atomic>

namespace kestrova {

namespace {
std::atomic<AudioLogSink> g_sink{nullptr};
}

AudioLogSink set_audio_log_sink(AudioLogSink sink) {
  return g_sink.exchange(sink);
}

bool audio_log_enabled() {
  return g_sink.load() != nullptr;
}

void audio_log(AudioLogLevel level, std::string_view target, std::string_view message) {
  if (const AudioLogSink sink = g_sink.load()) sink(level, target, message);
}

}  // namespace kestrova
