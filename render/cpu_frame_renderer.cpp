#include "render/cpu_frame_renderer.hpp"

#include "render/render_image.hpp"

namespace kestrova {

std::expected<FrameImage, std::string> CpuFrameRenderer::render(const FrameRequest& request,
                                                                const DisplayList& list) {
  RenderParams params;
  params.transform = request.view.transform;
  params.width = request.view.width;
  params.height = request.view.height;
  auto drawn = render_image(list, params);
  if (!drawn) return std::unexpected("render: " + render_error_text(drawn.error()));
  FrameImage image;
  image.frame_key = request.frame_key;
  image.document = request.document_id;
  image.width = params.width;
  image.height = params.height;
  image.rgba = bytes_ == Bytes::premultiplied ? to_premul_rgba8(drawn->first)
                                              : premultiplied_to_rgba8(drawn->first);
  return image;
}

}  // namespace kestrova
