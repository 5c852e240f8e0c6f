#include "doc/sound_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(SoundNames, SyncFromNameTakesExactWordsOnly) {
  struct Case {
    std::string text;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"event", 0},
      {"start", 1},
      {"stop", 2},
      {"stream", 3},
      {"Stream", 3},
      {"  STOP\t", 2},
      {"\xC2\xA0start\n", 1},  // Unicode white space around it
      {"streaming", 255},
      {"starts", 255},
      {"ev", 255},
      {"", 255},
      {"   ", 255},
      {"st op", 255},
      {std::string("stop\0", 5), 255},
      {"\xC5\xBFtop", 255},  // long s: no Unicode folding
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sound_sync_from_name(c.text), c.expected) << c.text;
  }
}

TEST(SoundNames, SyncNamesReadBack) {
  for (SoundSync sync : {SoundSync::event, SoundSync::start, SoundSync::stop, SoundSync::stream}) {
    EXPECT_EQ(sound_sync_from_name(sound_sync_name(sync)), static_cast<std::uint8_t>(sync));
  }
}

}  // namespace
}  // namespace kestrova
