#pragma once
// The video a video layer shows (drawn as a reference frame on the stage).

#include <cstdint>
#include <string>

#include "geom/affine.hpp"

namespace kestrova {

struct VideoRef {
  std::uint64_t id = 0;
  std::string path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Affine transform;
  std::uint32_t start = 0;  // frame where the video starts
  double offset = 0;        // seconds into the video
  double duration = 0;      // seconds
  friend bool operator==(const VideoRef&, const VideoRef&) = default;
};

}  // namespace kestrova
