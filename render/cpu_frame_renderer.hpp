#pragma once
// The stage render service's CPU renderer: a frame request's prepared
// display list drawn with render_image at the request's view.

#include "engine/session/stage_render.hpp"

namespace kestrova {

class CpuFrameRenderer : public FrameRenderer {
 public:
  // Premultiplied bytes are what window textures take; straight bytes are
  // what image files take.
  enum class Bytes : std::uint8_t { premultiplied, straight };
  explicit CpuFrameRenderer(Bytes bytes = Bytes::premultiplied) : bytes_(bytes) {}
  std::expected<FrameImage, std::string> render(const FrameRequest& request,
                                                const DisplayList& list) override;

 private:
  Bytes bytes_;
};

}  // namespace kestrova
