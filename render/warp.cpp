#include "render/warp.hpp"

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "doc/warp_mesh.hpp"

namespace kestrova {
namespace {

constexpr std::int32_t kBandRows = 32;

std::optional<WarpTriangleJob> prepare_triangle(const WarpMesh& mesh, const WarpTriangle& tri,
                                                const Affine& t, const Affine& inv_paint,
                                                const FillBox& box) {
  const std::size_t n = std::min(mesh.rest_vertices.size(), mesh.deformed_vertices.size());
  for (std::uint32_t k : tri)
    if (k >= n) return std::nullopt;
  WarpTriangleJob job;
  for (int k = 0; k < 3; ++k)
    job.d[k] = t.apply(mesh.deformed_vertices[tri[static_cast<std::size_t>(k)]]);
  const Vec2 e1 = job.d[1] - job.d[0];
  const Vec2 e2 = job.d[2] - job.d[0];
  const float area = e1.x * e2.y - e1.y * e2.x;
  if (!std::isfinite(area) || std::fabs(area) < 1e-12f) return std::nullopt;
  // Device offset to barycentric (s, t), then to the rest position, then to texels.
  const float ia = 1 / area;
  const Affine bary{{e2.y * ia, -e1.y * ia, -e2.x * ia, e1.x * ia, 0, 0}};
  const Vec2 r0 = mesh.rest_vertices[tri[0]];
  const Vec2 r1 = mesh.rest_vertices[tri[1]] - r0;
  const Vec2 r2 = mesh.rest_vertices[tri[2]] - r0;
  const Affine rest{{r1.x, r1.y, r2.x, r2.y, r0.x, r0.y}};
  const Affine shift = Affine::translate(-job.d[0].x, -job.d[0].y);
  job.to_texel = affine_mul(inv_paint, affine_mul(rest, affine_mul(bary, shift)));
  if (!affine_is_finite(job.to_texel)) return std::nullopt;
  const float ymin = std::min({job.d[0].y, job.d[1].y, job.d[2].y});
  const float ymax = std::max({job.d[0].y, job.d[1].y, job.d[2].y});
  job.row0 = std::max(saturating_cast<std::int32_t>(std::floor(ymin)), box.y0);
  job.row1 = std::min(saturating_add(saturating_cast<std::int32_t>(std::ceil(ymax)), 1), box.y1);
  if (job.row0 >= job.row1) return std::nullopt;
  return job;
}

struct WarpTarget {
  std::uint8_t* texels;
  std::uint8_t* covered;
  const FillBox& box;
  std::size_t width;
};

std::uint8_t straight_byte(float c, float a) {
  return static_cast<std::uint8_t>(
      std::min(255.0f, std::trunc(std::clamp(c / a, 0.0f, 1.0f) * 255 + 0.5f)));
}

void raster_triangle(const WarpTriangleJob& job, std::int32_t r0, std::int32_t r1, const Pixels& px,
                     bool repeat, bool smooth, WarpTarget& out) {
  const float x0 = job.d[0].x, y0 = job.d[0].y;
  const float x1 = job.d[1].x, y1 = job.d[1].y;
  const float x2 = job.d[2].x, y2 = job.d[2].y;
  const float n = (y2 - y0) * (x1 - x0) - (x2 - x0) * (y1 - y0);
  if (n != n || std::fabs(n) <= 1e-9f) return;
  const float sigma = n < 0 ? -1.0f : 1.0f;
  const float eps = -0.0001f * std::fabs(n);
  const std::int32_t c0 =
      std::max(saturating_cast<std::int32_t>(std::floor(std::min({x0, x1, x2}))), out.box.x0);
  const std::int32_t c1 =
      std::min(saturating_add(saturating_cast<std::int32_t>(std::ceil(std::max({x0, x1, x2}))), 1),
               out.box.x1);
  const ColorTransform identity;
  for (std::int32_t row = r0; row < r1; ++row) {
    const float py = static_cast<float>(row) + 0.5f;
    for (std::int32_t col = c0; col < c1; ++col) {
      const float pxc = static_cast<float>(col) + 0.5f;
      const float e0 = ((py - y0) * (x1 - x0) - (pxc - x0) * (y1 - y0)) * sigma;
      const float e1 = ((py - y1) * (x2 - x1) - (pxc - x1) * (y2 - y1)) * sigma;
      const float e2 = ((py - y2) * (x0 - x2) - (pxc - x2) * (y0 - y2)) * sigma;
      if (!(e0 >= eps && e1 >= eps && e2 >= eps)) continue;
      const Vec2 q = job.to_texel.apply({pxc, py});
      const Premul c = sample(px, q.x, q.y, repeat, smooth, identity);
      const std::size_t index = static_cast<std::size_t>(row - out.box.y0) * out.width +
                                static_cast<std::size_t>(col - out.box.x0);
      std::uint8_t* t = out.texels + index * 4;
      const bool opaque_any = c.a > 0;
      t[0] = opaque_any ? straight_byte(c.r, c.a) : 0;
      t[1] = opaque_any ? straight_byte(c.g, c.a) : 0;
      t[2] = opaque_any ? straight_byte(c.b, c.a) : 0;
      t[3] = static_cast<std::uint8_t>(std::trunc(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f));
      out.covered[index] = 1;
    }
  }
}

void seam_fill(std::vector<std::uint8_t>& texels, const std::vector<std::uint8_t>& covered,
               std::size_t w, std::size_t h) {
  const std::vector<std::uint8_t> copy = texels;
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t i = y * w + x;
      if (covered[i]) continue;
      const std::ptrdiff_t dx[4] = {-1, 1, 0, 0};
      const std::ptrdiff_t dy[4] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k) {
        const std::ptrdiff_t nx = static_cast<std::ptrdiff_t>(x) + dx[k];
        const std::ptrdiff_t ny = static_cast<std::ptrdiff_t>(y) + dy[k];
        if (nx < 0 || ny < 0 || nx >= static_cast<std::ptrdiff_t>(w) ||
            ny >= static_cast<std::ptrdiff_t>(h))
          continue;
        const std::size_t j = static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
        if (!covered[j]) continue;
        std::copy_n(copy.begin() + static_cast<std::ptrdiff_t>(j * 4), 4,
                    texels.begin() + static_cast<std::ptrdiff_t>(i * 4));
        break;
      }
    }
  }
}

}  // namespace

std::vector<WarpTriangleJob> warp_triangles(const WarpMesh& mesh, const Affine& t,
                                            const Affine& inverse_paint, const FillBox& box) {
  std::vector<WarpTriangleJob> jobs;
  for (const WarpTriangle& tri : warp_grid_triangles(mesh.grid))
    if (auto job = prepare_triangle(mesh, tri, t, inverse_paint, box)) jobs.push_back(*job);
  return jobs;
}

Shared<Pixels> render_warped_bitmap(const WarpMesh& mesh, const Affine& t,
                                    const Affine& paint_matrix, bool repeat, const Pixels& pixels,
                                    bool smoothing, const FillBox& box) {
  const std::int64_t w = std::int64_t{box.x1} - box.x0;
  const std::int64_t h = std::int64_t{box.y1} - box.y0;
  if (w <= 0 || h <= 0 || static_cast<std::uint64_t>(w * h) > kMaxWarpPixels) return {};
  const auto inverse = affine_inverse(paint_matrix);
  if (!inverse) return {};
  const std::vector<WarpTriangleJob> jobs = warp_triangles(mesh, t, *inverse, box);
  Pixels out;
  out.width = static_cast<std::uint32_t>(w);
  out.height = static_cast<std::uint32_t>(h);
  out.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
  std::vector<std::uint8_t> covered(static_cast<std::size_t>(w * h), 0);
  const std::int64_t bands = (h + kBandRows - 1) / kBandRows;
  tbb::parallel_for(std::int64_t{0}, bands, [&](std::int64_t band) {
    const std::int32_t top = box.y0 + static_cast<std::int32_t>(band * kBandRows);
    const std::int32_t end =
        static_cast<std::int32_t>(std::min<std::int64_t>(top + kBandRows, box.y1));
    WarpTarget target{out.rgba.data(), covered.data(), box, static_cast<std::size_t>(w)};
    for (const WarpTriangleJob& job : jobs) {
      const std::int32_t r0 = std::max(top, job.row0);
      const std::int32_t r1 = std::min(end, job.row1);
      if (r0 < r1) raster_triangle(job, r0, r1, pixels, repeat, smoothing, target);
    }
  });
  seam_fill(out.rgba, covered, static_cast<std::size_t>(w), static_cast<std::size_t>(h));
  return Shared<Pixels>::make(std::move(out));
}

}  // namespace kestrova
