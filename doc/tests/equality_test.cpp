#include "doc/equality.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "doc/equality_guard.hpp"

namespace kestrova {
namespace {

// The field count behind the comparison guards: a field that fits in padding
// leaves the size as it was but not the count, and members of every kind the
// records hold count once each.
struct GuardBefore {
  std::uint64_t id;
  bool shown;
};
struct GuardAfter {
  std::uint64_t id;
  bool shown;
  bool locked;
};
struct GuardMixed {
  std::optional<std::uint64_t> parent;
  std::vector<Shared<Keyframe>> keyframes;
  Shared<Path> path;
  Rgba color;
  Affine transform;
  std::variant<std::uint32_t, std::string> frame;
  std::array<float, 4> params;
  Easing ease;
  float depth = 1;
};
static_assert(sizeof(GuardBefore) == sizeof(GuardAfter));
static_assert(equality_guard::field_count<GuardBefore>() == 2);
static_assert(equality_guard::field_count<GuardAfter>() == 3);
static_assert(equality_guard::field_count<GuardMixed>() == 9);
static_assert(equality_guard::field_count<Camera>() == 0);

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Shared<Path> square_path(float size) {
  return Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({size, 0}),
                                 PathCmd::quad_to({size, size}, {0, size}), PathCmd::close()});
}

Shared<Element> element_of(std::uint64_t id, ElementKind kind, float x = 0) {
  Element e;
  e.id = id;
  e.name = "e" + std::to_string(id);
  e.transform = Affine::translate(x, 0);
  e.kind = std::move(kind);
  return Shared<Element>::make(std::move(e));
}

Shape rich_shape() {
  Shape shape;
  shape.path = square_path(10);
  shape.fill = Paint{LinearGradient{{0, 0}, {10, 0}, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}}};
  Stroke stroke;
  stroke.width = 2;
  stroke.color = {0, 0, 0, 1};
  stroke.profile = WidthProfile::make(std::vector<WidthPoint>{{0, 1, 1}, {1, 0.5f, 2}});
  stroke.style.dash = DashedDash{1, Shared<std::vector<float>>::make(std::vector<float>{4, 2})};
  shape.stroke = stroke;
  Warp warp;
  warp.rest = square_path(10);
  warp.pins = {{1, {0, 0}, {1, 1}}, {2, {10, 10}, {10, 10}}};
  shape.warp = Shared<Warp>::make(std::move(warp));
  return shape;
}

SymbolInstance rich_instance() {
  SymbolInstance inst;
  inst.symbol = 50;
  inst.loop_mode = LoopMode::PlayOnce;
  inst.pivot = Vec2{5, 5};
  inst.filters = {{DropShadowFilter{}, true},
                  {GradientGlowFilter{.stops = {{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 0}}}}, false},
                  {BlurFilter{}, true}};
  inst.events = {{InstanceEvent::release, {GotoAndStopAction{"", std::string("end"), "Scene 2"}}}};
  return inst;
}

Shared<TextBlock> rich_text() {
  TextBlock t;
  t.text = "Hello\nthere";
  t.font = "DejaVu Sans";
  t.width = 120;
  t.outline = square_path(3);
  t.field = TextField{};
  t.field->on_change = {TraceAction{"changed"}};
  t.on_path = TextPath{square_path(40), 2, false};
  t.runs.resize(2);
  t.runs[0].chars = 5;
  t.runs[1].chars = 6;
  t.runs[1].font = "DejaVu Serif";
  t.runs[1].size = 12;
  t.paragraphs = {{TextAlign::center}, {TextAlign::right}};
  t.fills = {{{1, 0, 0, 1}, "", 2}, {{0, 1, 0, 1}, "https://example.org", 2}};
  t.filters = {{GlowFilter{}, true}};
  return Shared<TextBlock>::make(std::move(t));
}

Easing custom_ease(float bend) {
  return Easing::custom(Shared<std::vector<EasePoint>>::make(std::vector<EasePoint>{
      {{0, 0}, {0, 0}, {0.3f, bend}, true}, {{1, 1}, {-0.3f, 0}, {}, false}}));
}

// A keyframe with every optional part present.
Shared<Keyframe> rich_keyframe(std::uint64_t& next) {
  Keyframe kf;
  kf.start = 0;
  kf.duration = 10;
  kf.tween = Tween{Easing::classic(40),
                   TweenKind::Classic,
                   true,
                   {{TweenGroup::rotation, custom_ease(0.2f)}},
                   false};
  kf.hints = {{{1, 2}, {3, 4}}};
  kf.label = "intro";
  kf.sound = FrameSound{
      7, SoundSync::stream, 2, true, {SoundEffectKind::custom, {{0.0, 1, 0}, {1.5, 0, 1}}}};
  kf.script = FrameScript{std::vector<Action>{StopAction{}, GotoAndPlayAction{"", 4u, {}}}};
  kf.pose = {{3, 0.5f, 1, 2}};
  kf.elements.push_back(element_of(next++, rich_shape(), 1));
  kf.elements.push_back(element_of(next++, rich_instance(), 2));
  kf.elements.push_back(element_of(next++, rich_text(), 3));
  kf.elements.push_back(element_of(next++, Camera{}));
  Group group = new_group_content(next++, {element_of(next++, rich_shape(), 9)});
  kf.elements.push_back(element_of(next++, std::move(group)));
  return Shared<Keyframe>::make(std::move(kf));
}

Shared<Keyframe> motion_keyframe(std::uint64_t target) {
  Keyframe kf;
  kf.start = 10;
  kf.duration = 20;
  Motion m;
  m.target = target;
  m.tracks = {{PropertyId::element(ElementProperty::x),
               {{Easing::preset(EasingKind::QuadIn), 0, 0}, {custom_ease(0.5f), 19, 100}}},
              {PropertyId::filter(0, FilterField::blur_x), {{Easing{}, 0, 4}}}};
  m.path = Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({1, 2}, {3, 4}, {5, 6})};
  m.pins = {{0, 0}, {19, 1}};
  kf.motion = std::move(m);
  kf.script = FrameScript{
      Shared<SourceScript>::make(SourceScript{ScriptLanguage::actionscript3, "stop();"})};
  kf.elements.push_back(element_of(target, rich_shape()));
  return Shared<Keyframe>::make(std::move(kf));
}

// A NaN-free document that holds every kind of record, most of them shared.
Document rich_document() {
  Document doc = new_document();
  doc.document_class = "app.Main";
  std::uint64_t next = 100;

  Scene& scene = scene_make_mut(doc.scenes[0]);
  scene.guides = {{GuideAxis::vertical, 12.5f}, {GuideAxis::horizontal, 0}};
  Layer& first = layer_make_mut(scene.timeline.layers[0]);
  first.keyframes = {rich_keyframe(next), motion_keyframe(next++)};
  first.depth_keys = {{0, 0}, {5, 2.5f}};
  first.volume = 0.5f;
  first.opacity = 0;

  Layer rig = layer_new(next++, "Rig");
  rig.kind = LayerKind::Armature;
  ArmatureIn arm;
  Bone bone;
  bone.id = 3;
  bone.name = "arm";
  bone.child = 1;
  bone.tail = {10, 0};
  bone.limits = Limits{-1, 1};
  arm.bones = {bone};
  arm.skins = {Skin{150, square_path(5), {{{{3, 1.0f}}, false}}}};
  rig.armature = Shared<ArmatureIn>::make(std::move(arm));
  VideoRef video;
  video.id = 9;
  video.path = "clip.webm";
  video.offset = 0.25;
  rig.video = Shared<VideoRef>::make(video);
  rig.rig_parent = first.id;
  scene.timeline.layers.push_back(Shared<Layer>::make(std::move(rig)));
  scene.timeline.layers.push_back(Shared<Layer>::make(layer_new(next++, "Empty")));

  Symbol sym;
  sym.id = 50;
  sym.name = "Ball";
  sym.kind = SymbolKind::MovieClip;
  sym.linkage = Linkage{"game.Ball", ""};
  sym.scale_grid = ScaleGrid{1, 9, 1, 9};
  Layer sym_layer = layer_new(next++, "Layer 1");
  sym_layer.keyframes = {rich_keyframe(next)};
  sym.timeline.layers.push_back(Shared<Layer>::make(std::move(sym_layer)));
  doc.library.push_back(Shared<Symbol>::make(std::move(sym)));

  doc.bitmaps.push_back(Shared<Bitmap>::make(
      Bitmap{60, "photo", 2, 2, Bytes::make(std::vector<std::uint8_t>{137, 80, 78, 71}), true, {}}));
  doc.sounds.push_back(Shared<Sound>::make(Sound{7, "beep", SoundFormat::ogg, 22050, 1, 100,
                                                 Bytes::make(std::vector<std::uint8_t>{1, 2}), {}}));

  LibraryTree& tree = library_tree_make_mut(doc.library_tree);
  tree.folders = {{70, "Art", std::nullopt}, {71, "Sub", 70}};
  tree.placed = {{{LibraryItemKind::symbol, 50}, 70}, {{LibraryItemKind::bitmap, 60}, 71}};

  doc.eases.make_mut().push_back({"bouncy", custom_ease(0.7f)});
  DataSet& data = doc.data.make_mut();
  data.tables.push_back(Shared<DataTable>::make(DataTable{
      80, "scores", {{"points", {1.5, std::nullopt, 3.0}}}, std::string("points"), "", 70}));
  Binding binding;
  binding.element = 100;
  binding.table = 80;
  binding.column = "points";
  data.bindings.push_back(binding);
  doc.next_id = next;
  return doc;
}

// ---- Copying every record, so no comparison can be settled by identity.

void unshare(Shared<Path>& p) {
  if (p) p.make_mut();
}
void unshare_ease(Easing& e) {
  if (e.points) e.points.make_mut();
  if (e.sampled) e.sampled.make_mut();
}
void unshare_timeline(Timeline& t);

void unshare_element(Shared<Element>& slot) {
  Element& e = element_make_mut(slot);
  if (auto* s = std::get_if<Shape>(&e.kind)) {
    unshare(s->path);
    if (s->warp) unshare(s->warp.make_mut().rest);
    if (s->stroke && s->stroke->profile) s->stroke->profile.make_mut();
    if (s->stroke) {
      if (auto* d = std::get_if<DashedDash>(&s->stroke->style.dash)) d->lengths.make_mut();
    }
  } else if (auto* text = std::get_if<Shared<TextBlock>>(&e.kind)) {
    TextBlock& t = text->make_mut();
    unshare(t.outline);
    if (t.on_path) unshare(t.on_path->path);
  } else if (auto* g = std::get_if<Group>(&e.kind)) {
    unshare_timeline(g->members);
  }
}

void unshare_timeline(Timeline& t) {
  for (auto& layer_slot : t.layers) {
    Layer& layer = layer_make_mut(layer_slot);
    if (layer.armature) {
      for (Skin& skin : layer.armature.make_mut().skins)
        unshare(skin.rest);
    }
    if (layer.video) layer.video.make_mut();
    for (auto& kf_slot : layer.keyframes) {
      Keyframe& kf = keyframe_make_mut(kf_slot);
      if (kf.tween) {
        unshare_ease(kf.tween->easing);
        for (auto& [group, ease] : kf.tween->groups)
          unshare_ease(ease);
      }
      if (kf.motion) {
        for (Track& track : kf.motion->tracks)
          for (PropertyKey& key : track.keys)
            unshare_ease(key.ease);
      }
      if (kf.script) {
        if (auto* src = std::get_if<Shared<SourceScript>>(&*kf.script)) src->make_mut();
      }
      for (auto& el : kf.elements)
        unshare_element(el);
    }
  }
}

Document deep_copy(const Document& doc) {
  Document out = clone_document(doc);
  for (auto& s : out.scenes)
    unshare_timeline(scene_make_mut(s).timeline);
  for (auto& s : out.library)
    unshare_timeline(symbol_make_mut(s).timeline);
  for (auto& b : out.bitmaps)
    b.make_mut().png.make_mut();
  for (auto& s : out.sounds)
    s.make_mut().data.make_mut();
  library_tree_make_mut(out.library_tree);
  out.publish.make_mut();
  out.swatches.make_mut();
  out.aids.make_mut();
  for (SavedEase& e : out.eases.make_mut())
    unshare_ease(e.ease);
  for (auto& t : out.data.make_mut().tables)
    data_table_make_mut(t);
  return out;
}

// ---- Paths down to records, copied on the way.

Layer& copied_layer(Document& d, std::size_t layer) {
  return layer_make_mut(scene_make_mut(d.scenes[0]).timeline.layers[layer]);
}
Keyframe& copied_keyframe(Document& d, std::size_t kf) {
  return keyframe_make_mut(copied_layer(d, 0).keyframes[kf]);
}
Element& copied_element(Document& d, std::size_t el) {
  return element_make_mut(copied_keyframe(d, 0).elements[el]);
}
Shape& shape_of(Element& e) {
  return *std::get_if<Shape>(&e.kind);
}
SymbolInstance& instance_of(Element& e) {
  return *std::get_if<SymbolInstance>(&e.kind);
}
TextBlock& text_of(Element& e) {
  return std::get_if<Shared<TextBlock>>(&e.kind)->make_mut();
}

TEST(DocumentEqual, IsReflexiveOnDocumentsWithoutNaN) {
  const Document doc = rich_document();
  const Document deep = deep_copy(doc);
  ASSERT_FALSE(deep.scenes[0].same(doc.scenes[0]));
  ASSERT_FALSE(deep.library[0].same(doc.library[0]));
  EXPECT_TRUE(document_equal(doc, doc));
  EXPECT_TRUE(document_equal(doc, clone_document(doc)));
  EXPECT_TRUE(document_equal(doc, deep));
  EXPECT_TRUE(document_equal(deep, doc));
  EXPECT_TRUE(document_equal(new_document(), new_document()));
}

// Each edit is made on a copy in which every record is its own, so only the
// field rules can tell the two states apart.
TEST(DocumentEqual, EveryFieldTakesPart) {
  struct Case {
    const char* what;
    std::function<void(Document&)> edit;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"layer renamed to its own name", [](Document& d) { copied_layer(d, 0).name = "Layer 1"; },
       true},
      {"nothing written back", [](Document& d) { copied_element(d, 0); }, true},
      {"element renamed", [](Document& d) { copied_element(d, 0).name = "other"; }, false},
      {"element id changed", [](Document& d) { copied_element(d, 1).id += 1; }, false},
      {"next_id alone", [](Document& d) { d.next_id += 1; }, false},
      {"layer muted", [](Document& d) { copied_layer(d, 0).muted = true; }, false},
      {"layer onion off", [](Document& d) { copied_layer(d, 0).onion = false; }, false},
      {"two layers swapped",
       [](Document& d) {
         auto& layers = scene_make_mut(d.scenes[0]).timeline.layers;
         std::swap(layers[1], layers[2]);
       },
       false},
      {"two elements swapped",
       [](Document& d) {
         auto& els = copied_keyframe(d, 0).elements;
         std::swap(els[0], els[1]);
       },
       false},
      {"two filters swapped",
       [](Document& d) {
         auto& f = instance_of(copied_element(d, 1)).filters;
         std::swap(f[0], f[2]);
       },
       false},
      {"transform 0 to -0", [](Document& d) { copied_element(d, 0).transform.m[1] = -0.0f; }, true},
      {"guide at 0 to -0", [](Document& d) { scene_make_mut(d.scenes[0]).guides[1].at = -0.0f; },
       true},
      {"guide axis",
       [](Document& d) { scene_make_mut(d.scenes[0]).guides[0].axis = GuideAxis::horizontal; },
       false},
      {"layer depth 0 to -0", [](Document& d) { copied_layer(d, 0).depth = -0.0f; }, false},
      {"layer opacity 0 to -0", [](Document& d) { copied_layer(d, 0).opacity = -0.0f; }, false},
      {"depth key 0 to -0", [](Document& d) { copied_layer(d, 0).depth_keys[0].depth = -0.0f; },
       false},
      {"layer volume", [](Document& d) { copied_layer(d, 0).volume = 0.25f; }, false},
      {"layer colour", [](Document& d) { copied_layer(d, 0).color.g = 0; }, false},
      {"stage fps", [](Document& d) { d.stage.fps = 30; }, false},
      {"background alpha", [](Document& d) { d.stage.background.a = 0.5f; }, false},
      {"document class", [](Document& d) { d.document_class = "app.main"; }, false},
      {"keyframe duration", [](Document& d) { copied_keyframe(d, 0).duration = 11; }, false},
      {"keyframe label case", [](Document& d) { copied_keyframe(d, 0).label = "Intro"; }, false},
      {"tween group ease point",
       [](Document& d) {
         copied_keyframe(d, 0).tween->groups[0].second.points.make_mut()[0].out.y = 0.3f;
       },
       false},
      {"tween strength", [](Document& d) { copied_keyframe(d, 0).tween->easing.params[0] = 41; },
       false},
      {"shape hint", [](Document& d) { copied_keyframe(d, 0).hints[0].end.x = 5; }, false},
      {"sound envelope time",
       [](Document& d) { copied_keyframe(d, 0).sound->effect.points[1].at = 1.25; }, false},
      {"script go-to frame",
       [](Document& d) {
         auto& acts = *std::get_if<std::vector<Action>>(&*copied_keyframe(d, 0).script);
         std::get_if<GotoAndPlayAction>(&acts[1])->frame = std::string("4");
       },
       false},
      {"source script text",
       [](Document& d) {
         std::get_if<Shared<SourceScript>>(&*copied_keyframe(d, 1).script)->make_mut().text = "";
       },
       false},
      {"pose angle", [](Document& d) { copied_keyframe(d, 0).pose[0].angle = 0.75f; }, false},
      {"motion key value",
       [](Document& d) { copied_keyframe(d, 1).motion->tracks[0].keys[1].value = 99; }, false},
      {"motion key ease",
       [](Document& d) { copied_keyframe(d, 1).motion->tracks[0].keys[0].ease = Easing{}; }, false},
      {"motion track property",
       [](Document& d) {
         copied_keyframe(d, 1).motion->tracks[1].property =
             PropertyId::filter(1, FilterField::blur_x);
       },
       false},
      {"motion path point",
       [](Document& d) { copied_keyframe(d, 1).motion->path->points_mut()[2].y = 2.5f; }, false},
      {"motion pin", [](Document& d) { copied_keyframe(d, 1).motion->pins[1].anchor = 0; }, false},
      {"shape path point",
       [](Document& d) { shape_of(copied_element(d, 0)).path.make_mut().points_mut()[1].x = 11; },
       false},
      {"gradient stop colour",
       [](Document& d) {
         std::get_if<LinearGradient>(&*shape_of(copied_element(d, 0)).fill)->stops[1].color.a =
             0.5f;
       },
       false},
      {"fill removed", [](Document& d) { shape_of(copied_element(d, 0)).fill.reset(); }, false},
      {"width profile point",
       [](Document& d) { shape_of(copied_element(d, 0)).stroke->profile.make_mut()[1].right = 1; },
       false},
      {"dash length",
       [](Document& d) {
         std::get_if<DashedDash>(&shape_of(copied_element(d, 0)).stroke->style.dash)
             ->lengths.make_mut()[1] = 3;
       },
       false},
      {"warp pin moved",
       [](Document& d) { shape_of(copied_element(d, 0)).warp.make_mut().pins[0].at.x = 2; }, false},
      {"warp rest path",
       [](Document& d) {
         shape_of(copied_element(d, 0))
             .warp.make_mut()
             .rest.make_mut()
             .set(1, PathCmd::move_to({10, 0}));
       },
       false},
      {"warp mesh shown",
       [](Document& d) { shape_of(copied_element(d, 0)).warp.make_mut().shown = true; }, false},
      {"merge flag", [](Document& d) { shape_of(copied_element(d, 0)).merge = true; }, false},
      {"instance pivot removed",
       [](Document& d) { instance_of(copied_element(d, 1)).pivot.reset(); }, false},
      {"instance filter disabled",
       [](Document& d) { instance_of(copied_element(d, 1)).filters[0].enabled = false; }, false},
      {"event action scene",
       [](Document& d) {
         auto& act = instance_of(copied_element(d, 1)).events[0].actions[0];
         std::get_if<GotoAndStopAction>(&act)->scene.reset();
       },
       false},
      {"text run size", [](Document& d) { text_of(copied_element(d, 2)).runs[1].size = 13; },
       false},
      {"text field on-change",
       [](Document& d) { text_of(copied_element(d, 2)).field->on_change.clear(); }, false},
      {"text on path offset",
       [](Document& d) { text_of(copied_element(d, 2)).on_path->offset = 3; }, false},
      {"text outline",
       [](Document& d) { text_of(copied_element(d, 2)).outline.make_mut().pop_back(); }, false},
      {"text fill link", [](Document& d) { text_of(copied_element(d, 2)).fills[1].url = ""; },
       false},
      {"camera moved", [](Document& d) { copied_element(d, 3).transform.m[4] = 1; }, false},
      {"element inside a group moved",
       [](Document& d) {
         Group& g = *std::get_if<Group>(&copied_element(d, 4).kind);
         Layer& inner = layer_make_mut(g.members.layers[0]);
         element_make_mut(keyframe_make_mut(inner.keyframes[0]).elements[0]).transform.m[5] = 1;
       },
       false},
      {"armature bone limit",
       [](Document& d) { copied_layer(d, 1).armature.make_mut().bones[0].limits->max = 2; }, false},
      {"skin weight",
       [](Document& d) {
         copied_layer(d, 1).armature.make_mut().skins[0].points[0].bones[0].second = 0.5f;
       },
       false},
      {"video offset", [](Document& d) { copied_layer(d, 1).video.make_mut().offset = 0.5; },
       false},
      {"video removed", [](Document& d) { copied_layer(d, 1).video = {}; }, false},
      {"rig parent removed", [](Document& d) { copied_layer(d, 1).rig_parent.reset(); }, false},
      {"symbol linkage base",
       [](Document& d) { symbol_make_mut(d.library[0]).linkage->base = "flash.display.Sprite"; },
       false},
      {"kept scale grid added",
       [](Document& d) { symbol_make_mut(d.library[0]).scale_grid_kept = ScaleGrid{}; }, false},
      {"element inside a symbol",
       [](Document& d) {
         Layer& l = layer_make_mut(symbol_make_mut(d.library[0]).timeline.layers[0]);
         element_make_mut(keyframe_make_mut(l.keyframes[0]).elements[0]).name = "x";
       },
       false},
      {"bitmap bytes re-encoded",
       [](Document& d) { d.bitmaps[0].make_mut().png.make_mut()[3] = 72; }, false},
      {"sound data", [](Document& d) { d.sounds[0].make_mut().data.make_mut().push_back(3); },
       false},
      {"library item filed elsewhere",
       [](Document& d) { library_tree_make_mut(d.library_tree).placed.begin()->second = 71; },
       false},
      {"publish scale", [](Document& d) { d.publish.make_mut().gif.scale = 2; }, false},
      {"grid colour", [](Document& d) { d.aids.make_mut().grid.color.r = 1; }, false},
      {"swatch name", [](Document& d) { d.swatches.make_mut()[0].name = "ink"; }, false},
      {"saved ease point",
       [](Document& d) { d.eases.make_mut()[0].ease.points.make_mut()[1].smooth = true; }, false},
      {"empty cell filled",
       [](Document& d) {
         data_table_make_mut(d.data.make_mut().tables[0]).columns[0].values[1] = 0.0;
       },
       false},
      {"binding scale", [](Document& d) { d.data.make_mut().bindings[0].scale = 2; }, false},
  };
  const Document before = rich_document();
  for (const Case& c : cases) {
    Document after = deep_copy(before);
    c.edit(after);
    EXPECT_EQ(document_equal(before, after), c.equal) << c.what;
    EXPECT_EQ(document_equal(after, before), c.equal) << c.what << " (reversed)";
  }
}

TEST(DocumentEqual, EditingOneElementOfACopyLeavesTheOriginal) {
  const Document original = rich_document();
  const Document snapshot = deep_copy(original);
  Document edited = clone_document(original);
  Layer& layer = layer_make_mut(scene_make_mut(edited.scenes[0]).timeline.layers[0]);
  element_make_mut(keyframe_make_mut(layer.keyframes[0]).elements[1]).transform.m[4] = 40;

  EXPECT_FALSE(document_equal(original, edited));
  EXPECT_TRUE(document_equal(original, snapshot));
  EXPECT_EQ(original.scenes[0]->timeline.layers[0]->keyframes[0]->elements[1]->transform.m[4], 2);
  // Everything off the edited path is still the same record.
  EXPECT_TRUE(original.library[0].same(edited.library[0]));
  EXPECT_TRUE(original.scenes[0]->timeline.layers[1].same(edited.scenes[0]->timeline.layers[1]));
}

// A shared record is equal unread, NaN or not; a copied one is compared by
// value, where a NaN is a difference except in the layer's bitwise fields.
TEST(DocumentEqual, NaNCountsOnlyInCopiedRecords) {
  struct Case {
    const char* what;
    std::function<void(Layer&)> put_nan;
    bool equal_after_copy;
  };
  const std::vector<Case> cases = {
      {"element transform",
       [](Layer& l) {
         element_make_mut(keyframe_make_mut(l.keyframes[0]).elements[0]).transform.m[0] = kNaN;
       },
       false},
      {"element beside the copied one",
       [](Layer& l) {
         element_make_mut(keyframe_make_mut(l.keyframes[0]).elements[1]).transform.m[0] = kNaN;
       },
       true},
      {"shape hint", [](Layer& l) { keyframe_make_mut(l.keyframes[0]).hints[0].start.x = kNaN; },
       false},
      {"layer colour", [](Layer& l) { l.color.b = kNaN; }, false},
      {"layer depth", [](Layer& l) { l.depth = kNaN; }, true},
      {"layer volume", [](Layer& l) { l.volume = kNaN; }, true},
      {"layer opacity", [](Layer& l) { l.opacity = kNaN; }, true},
      {"depth key", [](Layer& l) { l.depth_keys[1].depth = kNaN; }, true},
  };
  for (const Case& c : cases) {
    Document a = rich_document();
    c.put_nan(copied_layer(a, 0));
    Document b = clone_document(a);
    EXPECT_TRUE(document_equal(a, b)) << c.what << ": still shared";
    // Copy the path down to the layer and its first keyframe's first element
    // without changing a value.
    element_make_mut(keyframe_make_mut(copied_layer(b, 0).keyframes[0]).elements[0]);
    EXPECT_EQ(document_equal(a, b), c.equal_after_copy) << c.what;
  }
}

TEST(LayerEqual, FourFieldsCompareByBitPattern) {
  const float other_nan = std::bit_cast<float>(std::bit_cast<std::uint32_t>(kNaN) | 1u);
  struct Case {
    const char* what;
    float Layer::*field;  // null: the first depth key's depth
    float a;
    float b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"depth -0", &Layer::depth, 0.0f, -0.0f, false},
      {"depth same NaN", &Layer::depth, kNaN, kNaN, true},
      {"depth other NaN", &Layer::depth, kNaN, other_nan, false},
      {"depth equal", &Layer::depth, 3, 3, true},
      {"volume -0", &Layer::volume, 0.0f, -0.0f, false},
      {"volume same NaN", &Layer::volume, kNaN, kNaN, true},
      {"opacity -0", &Layer::opacity, 0.0f, -0.0f, false},
      {"opacity same NaN", &Layer::opacity, kNaN, kNaN, true},
      {"depth key -0", nullptr, 0.0f, -0.0f, false},
      {"depth key same NaN", nullptr, kNaN, kNaN, true},
      {"depth key differs", nullptr, 1, 2, false},
  };
  for (const Case& c : cases) {
    Layer a = layer_new(1, "L");
    a.depth_keys = {{4, 0}};
    Layer b = a;
    if (c.field) {
      a.*c.field = c.a;
      b.*c.field = c.b;
    } else {
      a.depth_keys[0].depth = c.a;
      b.depth_keys[0].depth = c.b;
    }
    EXPECT_EQ(layer_equal(a, b), c.equal) << c.what;
  }
  // Every other float of the layer follows IEEE equality.
  Layer a = layer_new(1, "L");
  Layer b = a;
  a.color.r = 0.0f;
  b.color.r = -0.0f;
  EXPECT_TRUE(layer_equal(a, b));
  a.color.r = b.color.r = kNaN;
  EXPECT_FALSE(layer_equal(a, b));
}

TEST(EasingEqual, KindFirstThenTheKindsData) {
  const auto points = Shared<std::vector<EasePoint>>::make(
      std::vector<EasePoint>{{{0, 0}, {}, {0.5f, kNaN}, false}});
  const auto sampled = [](std::string plugin, std::vector<float> values) {
    return Easing::from_samples(
        Shared<SampledEase>::make(SampledEase{"wobble", std::move(plugin), "out", values}));
  };
  struct Case {
    const char* what;
    Easing a;
    Easing b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"same preset", Easing::preset(EasingKind::BounceOut), Easing::preset(EasingKind::BounceOut),
       true},
      {"preset ignores stray numbers", Easing{EasingKind::QuadIn, {1, 2, 3, 4}, {}, {}},
       Easing::preset(EasingKind::QuadIn), true},
      {"other preset", Easing::preset(EasingKind::QuadIn), Easing::preset(EasingKind::QuadOut),
       false},
      {"classic 0 is not linear", Easing::classic(0), Easing{}, false},
      {"classic -0", Easing::classic(0), Easing::classic(-0.0f), true},
      {"classic NaN", Easing::classic(kNaN), Easing::classic(kNaN), false},
      {"bezier", Easing::cubic_bezier(0.1f, 0, 0.9f, 1), Easing::cubic_bezier(0.1f, 0, 0.9f, 1),
       true},
      {"bezier last number", Easing::cubic_bezier(0.1f, 0, 0.9f, 1),
       Easing::cubic_bezier(0.1f, 0, 0.9f, 0.99f), false},
      {"custom copies", custom_ease(0.2f), custom_ease(0.2f), true},
      {"custom point", custom_ease(0.2f), custom_ease(0.3f), false},
      {"custom shared with NaN", Easing::custom(points), Easing::custom(points), false},
      {"sampled", sampled("p", {0, 1}), sampled("p", {0, 1}), true},
      {"sampled plug-in", sampled("p", {0, 1}), sampled("q", {0, 1}), false},
      {"sampled values", sampled("p", {0, 1}), sampled("p", {0, 0.5f, 1}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(easing_equal(c.a, c.b), c.equal) << c.what;
  }
}

TEST(PathCommandsEqual, ComparesKindsAndTheirPoints) {
  struct Case {
    const char* what;
    Path b;
    bool equal;
  };
  const Path a{PathCmd::move_to({0, 0}), PathCmd::quad_to({1, 1}, {2, 0}), PathCmd::close()};
  const std::vector<Case> cases = {
      {"same", Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({1, 1}, {2, 0}), PathCmd::close()},
       true},
      {"-0 point",
       Path{PathCmd::move_to({-0.0f, 0}), PathCmd::quad_to({1, 1}, {2, 0}), PathCmd::close()},
       true},
      {"control point",
       Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({1, 2}, {2, 0}), PathCmd::close()}, false},
      {"kind", Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2, 0}), PathCmd::close()}, false},
      {"last kind",
       Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({1, 1}, {2, 0}), PathCmd::move_to({0, 0})},
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_commands_equal(a, c.b), c.equal) << c.what;
  }
  const Path nan{PathCmd::move_to({kNaN, 0})};
  EXPECT_FALSE(path_commands_equal(nan, nan));
}

TEST(StrokeEqual, ProfileAndDashByContent) {
  Stroke base;
  base.profile = WidthProfile::make(std::vector<WidthPoint>{{0, 1, 1}});
  base.style.dash = DashedDash{0, Shared<std::vector<float>>::make(std::vector<float>{3, 1})};
  struct Case {
    const char* what;
    std::function<void(Stroke&)> edit;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"copied lists, same values",
       [](Stroke& s) {
         s.profile.make_mut();
         std::get_if<DashedDash>(&s.style.dash)->lengths.make_mut();
       },
       true},
      {"no profile", [](Stroke& s) { s.profile = {}; }, false},
      {"empty profile", [](Stroke& s) { s.profile.make_mut().clear(); }, false},
      {"profile point", [](Stroke& s) { s.profile.make_mut()[0].t = 0.5f; }, false},
      {"dash offset", [](Stroke& s) { std::get_if<DashedDash>(&s.style.dash)->offset = 1; }, false},
      {"dotted", [](Stroke& s) { s.style.dash = DottedDash{3}; }, false},
      {"solid", [](Stroke& s) { s.style.dash = SolidDash{}; }, false},
      {"join", [](Stroke& s) { s.style.join = LineJoin::bevel; }, false},
      {"miter limit", [](Stroke& s) { s.style.miter_limit = 4; }, false},
      {"width -0 vs 0", [](Stroke& s) { s.width = 0; }, false},
  };
  for (const Case& c : cases) {
    Stroke other = base;
    c.edit(other);
    EXPECT_EQ(stroke_equal(base, other), c.equal) << c.what;
  }
  Stroke zero = base;
  zero.width = 0;
  Stroke minus_zero = base;
  minus_zero.width = -0.0f;
  EXPECT_TRUE(stroke_equal(zero, minus_zero));
  // A NaN in a shared width profile is still compared by content.
  Stroke nan = base;
  nan.profile.make_mut()[0].left = kNaN;
  Stroke same_nan = nan;
  EXPECT_FALSE(stroke_equal(nan, same_nan));
}

TEST(FiltersEqual, OrderAndEveryFieldCount) {
  const std::vector<FilterEntry> a = {{BlurFilter{}, true}, {GlowFilter{}, true}};
  std::vector<FilterEntry> b = a;
  EXPECT_TRUE(filters_equal(a, b));
  std::swap(b[0], b[1]);
  EXPECT_FALSE(filters_equal(a, b));
  b = a;
  b[1].enabled = false;
  EXPECT_FALSE(filters_equal(a, b));
  b = a;
  std::get_if<GlowFilter>(&b[1].filter)->color.a = 0.5f;
  EXPECT_FALSE(filters_equal(a, b));
  b.pop_back();
  EXPECT_FALSE(filters_equal(a, b));
}

TEST(ElementEqual, ContentRules) {
  std::uint64_t next = 1;
  const Shared<Keyframe> kf = rich_keyframe(next);
  const Element& shape = *kf->elements[0];
  const Element& camera = *kf->elements[3];
  const Element& group = *kf->elements[4];

  // A NaN makes an element unequal to its own copy.
  Element nan = shape;
  nan.transform.m[2] = kNaN;
  EXPECT_FALSE(element_eq(nan, Element(nan)));

  Element moved_camera = camera;
  moved_camera.transform.m[4] = 1;
  EXPECT_TRUE(element_content_equal(camera.kind, moved_camera.kind));
  EXPECT_FALSE(element_eq(camera, moved_camera));
  EXPECT_FALSE(element_content_equal(shape.kind, camera.kind));

  // A member layer held by both groups is not looked into, even with a NaN.
  Element nan_group = group;
  Group& members = *std::get_if<Group>(&nan_group.kind);
  layer_make_mut(members.members.layers[0]).color.r = kNaN;
  Element same_group = nan_group;
  EXPECT_TRUE(element_content_equal(nan_group.kind, same_group.kind));
  layer_make_mut(std::get_if<Group>(&same_group.kind)->members.layers[0]);
  EXPECT_FALSE(element_content_equal(nan_group.kind, same_group.kind));

  // A text block is compared by content even when both elements hold it.
  Element text = *kf->elements[2];
  std::get_if<Shared<TextBlock>>(&text.kind)->make_mut().size = kNaN;
  EXPECT_FALSE(element_eq(text, Element(text)));
}

// Groups inside groups down to the model's limit are compared member by member.
TEST(DocumentEqual, DescendsNestedGroups) {
  std::uint64_t next = 1;
  Shared<Element> inner = element_of(next++, rich_shape());
  for (int depth = 0; depth < 64; ++depth) {
    inner = element_of(next + 1, new_group_content(next, {inner}));
    next += 2;
  }
  Document doc = new_document();
  keyframe_make_mut(copied_layer(doc, 0).keyframes[0]).elements.push_back(inner);
  Document deep = deep_copy(doc);
  EXPECT_TRUE(document_equal(doc, deep));

  Shared<Element>* slot = &keyframe_make_mut(copied_layer(deep, 0).keyframes[0]).elements[0];
  for (int depth = 0; depth < 64; ++depth) {
    Group& g = *std::get_if<Group>(&element_make_mut(*slot).kind);
    slot = &keyframe_make_mut(layer_make_mut(g.members.layers[0]).keyframes[0]).elements[0];
  }
  shape_of(element_make_mut(*slot)).fill_rule = FillRule::EvenOdd;
  EXPECT_FALSE(document_equal(doc, deep));
}

}  // namespace
}  // namespace kestrova
