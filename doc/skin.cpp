#include "doc/skin.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <variant>

#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/rig.hpp"

namespace kestrova {

namespace {

// Past this many entries repeated bones are found through a hash set.
constexpr std::size_t kLinearDedupLimit = 16;

bool contains(std::span<const std::uint64_t> ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void normalise(std::vector<Influence>& influences, const std::span<const std::uint64_t>* allowed) {
  std::unordered_set<std::uint64_t> seen;
  const bool hashed = influences.size() > kLinearDedupLimit;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < influences.size(); ++i) {
    const auto [bone, weight] = influences[i];
    if (!(weight > 0) || !std::isfinite(weight)) continue;
    if (allowed && !contains(*allowed, bone)) continue;
    const bool repeated =
        hashed ? !seen.insert(bone).second
               : std::any_of(influences.begin(), influences.begin() + static_cast<long>(kept),
                             [bone](const Influence& k) { return k.first == bone; });
    if (repeated) continue;
    influences[kept++] = influences[i];
  }
  influences.resize(kept);

  if (influences.size() > 1) {
    std::stable_sort(influences.begin(), influences.end(),
                     [](const Influence& a, const Influence& b) { return a.second > b.second; });
    if (influences.size() > kMaxInfluences) influences.resize(kMaxInfluences);
  }

  float sum = -0.0f;
  for (const Influence& influence : influences)
    sum += influence.second;
  if (!(sum > 0) || !std::isfinite(sum)) {
    influences.clear();
    return;
  }
  if (std::fabs(sum - 1) > 1e-6f) {
    for (Influence& influence : influences)
      influence.second /= sum;
  }
}

std::size_t path_size(const Shared<Path>& path) {
  return path ? path->size() : 0;
}

// The frame a skin point follows: its bones' frames mixed by weight. A bone
// without a frame stands still (the identity).
struct Blend {
  Affine frame;
  bool bent = false;
};

Blend point_blend(const SkinPoint& point, const TransformMap& frames) {
  Affine sum{{0, 0, 0, 0, 0, 0}};
  float total = 0;
  bool moved = false;
  for (const auto& [bone, weight] : point.bones) {
    const auto found = frames.find(bone);
    const Affine frame = found == frames.end() ? Affine::identity() : found->second;
    moved |= !frame.is_identity();
    for (std::size_t k = 0; k < 6; ++k)
      sum.m[k] += weight * frame.m[k];
    total += weight;
  }
  if (!moved || total <= 0) return {};
  for (float& v : sum.m)
    v /= total;
  return {sum, true};
}

Affine average(const Affine& a, const Affine& b) {
  Affine r;
  for (std::size_t k = 0; k < 6; ++k)
    r.m[k] = (a.m[k] + b.m[k]) / 2;
  return r;
}

}  // namespace

std::vector<Vec2> path_end_points(const Path& path) {
  std::vector<Vec2> out;
  out.reserve(path.size());
  for (const PathCmd cmd : path) {
    if (cmd.tag != PathTag::Close) out.push_back(cmd.end());
  }
  return out;
}

void normalise_influences(std::vector<Influence>& influences) {
  normalise(influences, nullptr);
}

void normalise_influences(std::vector<Influence>& influences,
                          std::span<const std::uint64_t> allowed) {
  normalise(influences, &allowed);
}

Skin skin_new(std::uint64_t shape, Shared<Path> rest) {
  Skin skin;
  skin.shape = shape;
  skin.points.resize(rest ? path_end_points(*rest).size() : 0);
  skin.rest = std::move(rest);
  return skin;
}

std::vector<BoneSegment> shape_bone_segments(const ArmatureIn& armature, std::uint64_t shape) {
  TransformMap nodes;
  std::vector<BoneSegment> out;
  for (const Bone& bone : armature.bones) {
    if (bone.shape != shape) continue;
    Affine parent;
    if (bone.parent != shape) {
      const auto found = nodes.find(bone.parent);
      if (found == nodes.end()) continue;
      parent = found->second;
    }
    const Affine rest = affine_mul(parent, bone.rest);
    nodes.insert_or_assign(bone.child, rest);
    out.push_back({bone.id, parent.apply(bone.head), rest.apply(bone.tail)});
  }
  return out;
}

SkinPoint point_bone_weights(std::span<const BoneSegment> segments, float x, float y) {
  const Vec2 p{x, y};
  SkinPoint point;
  std::vector<Influence>& weights = point.bones;
  float largest = 0;
  for (const BoneSegment& segment : segments) {
    const Vec2 e = segment.b - segment.a;
    const float length2 = e.x * e.x + e.y * e.y;
    float t = 0;
    if (length2 > 1e-12f) {
      const Vec2 ap = p - segment.a;
      t = (ap.x * e.x + ap.y * e.y) / length2;
      t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    }
    const Vec2 off = segment.a + e * t - p;
    const float d = vec2_length(off.x, off.y);
    // A NaN distance stays NaN so that its weight is left out.
    const float r = d < 0.5f ? 0.5f : d;
    const float raw = 1 / (r * r * r * r);
    if (!(raw > 0) || !std::isfinite(raw)) continue;
    weights.emplace_back(segment.bone, raw);
    largest = std::max(largest, raw);
  }
  if (largest > 0) {
    for (Influence& w : weights)
      w.second /= largest;
  }
  normalise_influences(weights);
  const std::size_t before = weights.size();
  std::erase_if(weights, [](const Influence& w) { return w.second < kMinAutoWeight; });
  if (weights.size() != before && !weights.empty()) normalise_influences(weights);
  return point;
}

void armature_rebind(ArmatureIn& armature) {
  for (Skin& skin : armature.skins) {
    const std::vector<BoneSegment> segments = shape_bone_segments(armature, skin.shape);
    std::vector<std::uint64_t> allowed;
    allowed.reserve(segments.size());
    for (const BoneSegment& s : segments)
      allowed.push_back(s.bone);
    const std::vector<Vec2> positions =
        skin.rest ? path_end_points(*skin.rest) : std::vector<Vec2>{};
    skin.points.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
      SkinPoint& point = skin.points[i];
      if (point.manual) {
        if (point.bones.empty()) continue;
        normalise_influences(point.bones, allowed);
        if (!point.bones.empty()) continue;
      }
      point = point_bone_weights(segments, positions[i].x, positions[i].y);
    }
  }
}

Shared<Path> skin_deformed_path(std::span<const Bone> bones, const Skin& skin,
                                std::span<const JointAngle> pose) {
  const TransformMap frames = skin_bone_transforms(bones, skin, pose);
  const bool at_rest = std::all_of(frames.begin(), frames.end(),
                                   [](const auto& entry) { return entry.second.is_identity(); });
  if (at_rest || !skin.rest) return skin.rest;

  const Path& rest = *skin.rest;
  Path out;
  out.reserve(rest.size(), rest.points().size());
  Blend previous;
  std::size_t j = 0;
  for (const PathCmd cmd : rest) {
    if (cmd.tag == PathTag::Close) {
      out.close();
      continue;
    }
    Blend current;
    if (j < skin.points.size()) current = point_blend(skin.points[j], frames);
    ++j;
    const auto by = [](const Blend& blend, Vec2 q) {
      return blend.bent ? blend.frame.apply(q) : q;
    };
    PathCmd bent = cmd;
    switch (cmd.tag) {
      case PathTag::MoveTo:
      case PathTag::LineTo:
        bent.p[0] = by(current, cmd.p[0]);
        break;
      case PathTag::QuadTo:
        if (previous.bent || current.bent) {
          const Affine before = previous.bent ? previous.frame : Affine::identity();
          const Affine here = current.bent ? current.frame : Affine::identity();
          bent.p[0] = average(before, here).apply(cmd.p[0]);
        }
        bent.p[1] = by(current, cmd.p[1]);
        break;
      case PathTag::CubicTo:
        bent.p[0] = by(previous, cmd.p[0]);
        bent.p[1] = by(current, cmd.p[1]);
        bent.p[2] = by(current, cmd.p[2]);
        break;
      case PathTag::Close:
        break;
    }
    out.push(bent);
    previous = current;
  }
  return make_shared_record<Path>(std::move(out));
}

bool armature_apply_skins(const ArmatureIn& armature, std::span<Shared<Element>> elements,
                          std::span<const JointAngle> pose) {
  bool changed = false;
  for (const Skin& skin : armature.skins) {
    const auto slot = std::find_if(elements.begin(), elements.end(), [&](const Shared<Element>& e) {
      return e && e->id == skin.shape;
    });
    if (slot == elements.end()) continue;
    const Shape* shape = std::get_if<Shape>(&(*slot)->kind);
    if (!shape) continue;
    Shared<Path> bent = skin_deformed_path(armature.bones, skin, pose);
    if (bent.same(shape->path)) continue;
    const std::size_t n = path_size(bent);
    if (n == path_size(shape->path) && (n == 0 || path_commands_equal(*bent, *shape->path))) {
      continue;
    }
    std::get<Shape>(element_make_mut(*slot).kind).path = std::move(bent);
    changed = true;
  }
  return changed;
}

std::size_t bone_weighted_point_count(const ArmatureIn& armature, std::uint64_t bone) {
  const auto found = std::find_if(armature.bones.begin(), armature.bones.end(),
                                  [bone](const Bone& b) { return b.id == bone; });
  if (found == armature.bones.end() || !found->shape) return 0;
  const auto skin = std::find_if(armature.skins.begin(), armature.skins.end(),
                                 [&](const Skin& s) { return s.shape == *found->shape; });
  if (skin == armature.skins.end()) return 0;
  return static_cast<std::size_t>(
      std::count_if(skin->points.begin(), skin->points.end(), [bone](const SkinPoint& point) {
        return std::any_of(point.bones.begin(), point.bones.end(),
                           [bone](const Influence& i) { return i.first == bone && i.second > 0; });
      }));
}

}  // namespace kestrova
