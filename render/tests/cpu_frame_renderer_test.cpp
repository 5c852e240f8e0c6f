#include "render/cpu_frame_renderer.hpp"

#include <gtest/gtest.h>

#include "render/tests/fixtures.hpp"

namespace kestrova {
namespace {

TEST(CpuFrameRenderer, DrawsTheRequestView) {
  DisplayList list;
  list.items.push_back(test::solid_item(test::rect_path(0, 0, 1, 1), {1, 0, 0, 0.5f}));
  FrameRequest request;
  request.frame_key = 42;
  request.document_id = 7;
  request.view = {4, 2, Affine::scale(2, 2)};
  struct Case {
    CpuFrameRenderer::Bytes bytes;
    std::uint8_t red;
  };
  for (const Case c : {Case{CpuFrameRenderer::Bytes::premultiplied, 128},
                       Case{CpuFrameRenderer::Bytes::straight, 255}}) {
    CpuFrameRenderer renderer(c.bytes);
    auto image = renderer.render(request, list);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frame_key, 42u);
    EXPECT_EQ(image->document, 7u);
    EXPECT_EQ(image->width, 4u);
    ASSERT_EQ(image->rgba.size(), 4u * 2 * 4);
    EXPECT_EQ(image->rgba[4 + 0], c.red);  // pixel (1, 0) lies in the scaled square
    EXPECT_EQ(image->rgba[4 + 3], 128);
    EXPECT_EQ(image->rgba[2 * 4 + 3], 0);
  }
  request.view = {5000, 5000, {}};
  EXPECT_EQ(CpuFrameRenderer().render(request, list).error(),
            "render: image 5000\u00d75000 is too large (limit 16777216 pixels)");
}

}  // namespace
}  // namespace kestrova
