#include "doc/samples.hpp"

#include <algorithm>

#include "doc/rig_pose.hpp"
#include "geom/shape_paths.hpp"

namespace kestrova {

namespace {

constexpr float kLimbOutlineWidth = 3;
constexpr float kPivotHoleRadius = 0.18f;  // of the thickness

}  // namespace

Rgba sample_color(std::uint32_t rgb) {
  return rgb255(static_cast<float>((rgb >> 16) & 0xff), static_cast<float>((rgb >> 8) & 0xff),
                static_cast<float>(rgb & 0xff));
}

Keyframe sample_keyframe(std::uint32_t start, std::uint32_t duration,
                         std::vector<Shared<Element>> elements, std::optional<Easing> ease) {
  Keyframe keyframe;
  keyframe.start = start;
  keyframe.duration = std::max<std::uint32_t>(duration, 1);
  keyframe.elements = std::move(elements);
  if (ease) {
    Tween tween;
    tween.easing = std::move(*ease);
    tween.kind = TweenKind::Classic;
    keyframe.tween = std::move(tween);
  }
  return keyframe;
}

Layer sample_layer(std::uint64_t id, std::string name, std::uint32_t color,
                   std::vector<Keyframe> keyframes) {
  Layer layer;
  layer.id = id;
  layer.name = std::move(name);
  layer.kind = LayerKind::Normal;
  layer.color = sample_color(color);
  layer.keyframes.reserve(keyframes.size());
  for (Keyframe& keyframe : keyframes)
    layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(keyframe)));
  return layer;
}

Shared<Element> sample_element(std::uint64_t id, std::string_view name, const ElementKind& content,
                               const Affine& transform) {
  Element element;
  element.id = id;
  element.name = std::string(name);
  element.transform = transform;
  element.kind = content;
  return make_shared_record<Element>(std::move(element));
}

Shared<Element> sample_ball_element(std::uint64_t id, float x) {
  Shape shape;
  shape.path = make_shared_record<Path>(ellipse_path(0, 0, kBallRadius, kBallRadius));
  shape.fill = Paint{SolidPaint{sample_color(kBallColor)}};
  shape.fill_rule = FillRule::NonZero;
  Element element;
  element.id = id;
  element.name = "ball";
  element.transform = Affine::translate(x, kBallY);
  element.kind = std::move(shape);
  return make_shared_record<Element>(std::move(element));
}

Shape sample_limb_shape(float length, float thickness, std::uint32_t color) {
  const float half = thickness / 2;
  Path path = rounded_rect_path(-half, -half, length + thickness, thickness, half);
  const float hole = kPivotHoleRadius * thickness;
  path.append(ellipse_path(0, 0, hole, hole));

  Shape shape;
  shape.path = make_shared_record<Path>(std::move(path));
  shape.fill = Paint{SolidPaint{sample_color(color)}};
  shape.fill_rule = FillRule::EvenOdd;  // the small circle is the pivot hole
  Stroke stroke;
  stroke.color = sample_color(kLimbOutlineColor);
  stroke.width = kLimbOutlineWidth;
  stroke.style.cap = LineCap::round;
  stroke.style.join = LineJoin::round;
  stroke.style.miter_limit = 3;
  stroke.style.dash = SolidDash{};
  shape.stroke = std::move(stroke);
  return shape;
}

std::expected<Layer, OutOfIds> sample_tween_layer(Document& doc, std::uint64_t layer_id,
                                                  std::string_view name, std::uint32_t layer_color,
                                                  ElementKind content, const Affine& from,
                                                  const Affine& to) {
  const std::optional<std::uint64_t> id = take_next_id(doc);
  if (!id) return std::unexpected(OutOfIds{});

  Shared<Element> at_from = sample_element(*id, name, content, from);
  Element at_to;
  at_to.id = *id;
  at_to.name = std::string(name);
  at_to.transform = to;
  at_to.kind = std::move(content);

  std::vector<Keyframe> keyframes;
  keyframes.push_back(sample_keyframe(0, kSampleTweenFrames, {std::move(at_from)},
                                      Easing::preset(EasingKind::QuadInOut)));
  keyframes.push_back(sample_keyframe(
      kSampleTweenFrames, 1, {make_shared_record<Element>(std::move(at_to))}, std::nullopt));
  return sample_layer(layer_id, std::string(name), layer_color, std::move(keyframes));
}

void guide_layers_to_art(float factor, std::vector<Shared<Layer>>& layers) {
  for (Shared<Layer>& slot : layers) {
    if (!slot || slot->kind != LayerKind::Guide) continue;
    Layer& layer = layer_make_mut(slot);
    layer.kind = LayerKind::Normal;
    for (Shared<Keyframe>& keyframe_slot : layer.keyframes) {
      if (!keyframe_slot) continue;
      Keyframe& keyframe = keyframe_make_mut(keyframe_slot);
      for (Shared<Element>& element_slot : keyframe.elements) {
        if (!element_slot) continue;
        const auto* shape = std::get_if<Shape>(&element_slot->kind);
        if (!shape || !shape->stroke) continue;
        std::get<Shape>(element_make_mut(element_slot).kind).stroke->width *= factor;
      }
    }
  }
}

std::optional<std::pair<TransformMap, Vec2>> posed_bone_point(
    const ArmatureIn& armature, std::span<const Shared<Element>> elements,
    std::span<const JointAngle> pose, const Bone& bone, Vec2 point) {
  TransformMap frames = armature_transforms(armature, elements, pose);
  const auto found = frames.find(bone.child);
  if (found == frames.end()) return std::nullopt;
  const Vec2 mapped = found->second.apply(point);
  return std::pair{std::move(frames), mapped};
}

std::vector<Shared<Path>> split_path_by_counts(const Path& path,
                                               std::span<const std::uint32_t> counts) {
  std::vector<Shared<Path>> pieces;
  pieces.reserve(counts.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const bool last = i + 1 == counts.size();
    const std::size_t end = last ? path.size() : std::min(path.size(), next + counts[i]);
    Path piece;
    for (; next < end; ++next)
      piece.push(path[next]);
    pieces.push_back(make_shared_record<Path>(std::move(piece)));
  }
  return pieces;
}

}  // namespace kestrova
