// Writes the fuzzer's starting files: documents made by the writer that
// between them hold every record the reader knows, each in both layouts, so
// the fuzzer begins from text the reader accepts and mutates inward.
// Usage: kestrova_document_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/custom_ease.hpp"
#include "doc/document.hpp"
#include "doc/ease_points.hpp"
#include "doc/filter_params.hpp"
#include "doc/property_table.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/format/document_writer.hpp"

namespace {

using namespace kestrova;
using fixture::rect_path;

Bytes bytes(std::vector<std::uint8_t> v) {
  return Bytes::make(std::move(v));
}

Shared<Element> shape_with(std::uint64_t id, Shape shape, Affine transform = {}) {
  Element e;
  e.id = id;
  e.name = id % 2 ? "" : "part " + std::to_string(id);
  e.transform = transform;
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

// One shape of each paint, stroke form and warp.
std::vector<Shared<Element>> shapes(const Shared<Path>& shared_outline) {
  const std::vector<GradientStop> ramp = {
      {0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 0.5f}}, {1, {0, 0, 1, 1}}};
  std::vector<Shared<Element>> out;

  Shape solid;
  solid.path = shared_outline;
  solid.fill = Paint{SolidPaint{{0.25f, 0.5f, 0.75f, 1}}};
  out.push_back(shape_with(101, solid));

  Shape linear;
  linear.path = rect_path(20, 5);
  linear.fill = Paint{LinearGradient{{0, 0}, {20, 0}, ramp, Spread::reflect, true}};
  linear.fill_rule = FillRule::EvenOdd;
  linear.merge = true;
  Stroke dashed;
  dashed.color = {0, 0, 0, 1};
  dashed.width = 2.5f;
  dashed.style.cap = LineCap::butt;
  dashed.style.join = LineJoin::miter;
  dashed.style.miter_limit = 8;
  dashed.style.dash = DashedDash{1.5f, Shared<std::vector<float>>::make(std::vector<float>{4, 2})};
  linear.stroke = dashed;
  out.push_back(shape_with(102, linear, Affine::translate(5, -3)));

  Shape radial;
  radial.path = shared_outline;
  RadialGradient r;
  r.center = {5, 5};
  r.radius = 7;
  r.focal = -0.25f;
  r.stops = ramp;
  r.spread = Spread::repeat;
  r.matrix = Affine{{1, 0.5f, 0, 2, 3, 4}};
  radial.fill = Paint{r};
  Stroke profiled;
  profiled.color = {1, 1, 0, 1};
  profiled.width = 4;
  profiled.profile = WidthProfile::make(std::vector<WidthPoint>{{0, 0.5f, 1}, {1, 2, 0}});
  profiled.style.dash = DottedDash{3};
  radial.stroke = profiled;
  out.push_back(shape_with(103, radial));

  Shape empty_ramp;
  empty_ramp.path = rect_path(1, 1);
  empty_ramp.fill = Paint{RadialGradient{{0, 0}, 1, 0, {}, Spread::pad, false, Affine{}}};
  out.push_back(shape_with(104, empty_ramp));

  Shape tiled;
  tiled.path = rect_path(64, 64);
  tiled.fill = Paint{BitmapFill{40, true, Affine::scale(0.5f, 0.5f)}};
  Warp warp;
  warp.rest = rect_path(64, 64);
  warp.resolution = 16;
  warp.pins = {{7, {0, 0}, {1, 2}}, {8, {64, 64}, {60, 70}}};
  warp.outline_hash = 0x0123456789abcdefu;
  tiled.warp = Shared<Warp>::make(std::move(warp));
  out.push_back(shape_with(105, tiled));

  Shape plain;
  plain.path = rect_path(3, 4);
  plain.fill = Paint{BitmapFill{40, false, Affine{}}};
  Stroke stroke_only;
  stroke_only.color = {0.5f, 0.5f, 0.5f, 1};
  plain.stroke = stroke_only;
  out.push_back(shape_with(106, plain));
  return out;
}

Shared<Element> element_of(std::uint64_t id, ElementKind kind) {
  Element e;
  e.id = id;
  e.kind = std::move(kind);
  return Shared<Element>::make(std::move(e));
}

// A text of every style layer: runs, paragraphs, fills, a field, a path and
// filters, its outline shared with the shapes through the path table.
Shared<Element> rich_text(std::uint64_t id, const Shared<Path>& outline) {
  TextBlock t;
  t.text = "Hello\nw\u00f6rld \"q\"";
  t.font = "Sans";
  t.size = 18.5f;
  t.bold = true;
  t.color = {0.2f, 0.4f, 0.6f, 1};
  t.align = TextAlign::right;
  t.letter_spacing = 1.5f;
  t.line_spacing = -2;
  t.width = 120;
  t.outline = outline;
  t.box_width = 120;
  t.box_height = 44;
  TextField field;
  field.kind = TextFieldKind::input;
  field.lines = TextFieldLines::password;
  field.border = true;
  field.max_chars = 12;
  field.variable = "answer";
  field.embed = "0123";
  t.field = field;
  t.on_path = TextPath{rect_path(50, 2), 3.5f, true};
  t.filters = {{DropShadowFilter{}, false}, {BlurFilter{3, 2, 7}, true}};
  t.shift = TextShift::superscript;
  t.underline = true;
  t.url = "https://example.org";
  t.indent = 4;
  t.left_margin = 1;
  t.right_margin = 2;
  t.runs = {
      {3, "Sans", 12, true, false, {1, 0, 0, 1}, 0, TextShift::normal, false, ""},
      {100, "Serif", 9, false, true, {0, 0, 0, 1}, 2, TextShift::subscript, true, "mailto:a"}};
  t.paragraphs = {{TextAlign::center, 2, 0, 0, 1}, {}};
  t.fills = {{{1, 0, 0, 1}, "", 2}, {{0, 1, 0, 1}, "https://x", 5}};
  return element_of(id, Shared<TextBlock>::make(std::move(t)));
}

// Every filter kind, one switched off, with values away from the defaults.
std::vector<FilterEntry> every_filter() {
  DropShadowFilter shadow;
  shadow.hide_object = true;
  shadow.angle = -30;
  shadow.color = {0, 0, 1, 0.5f};
  GlowFilter glow;
  glow.inner = true;
  BevelFilter bevel;
  bevel.side = FilterSide::full;
  GradientGlowFilter gradient_glow;
  gradient_glow.stops = {{0, {1, 1, 1, 0}}, {0.25f, {1, 0, 0, 1}}, {1, {0, 0, 0, 1}}};
  GradientBevelFilter gradient_bevel;
  gradient_bevel.stops = {{0, {1, 1, 1, 1}}, {0.5f, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}};
  gradient_bevel.knockout = true;
  return {{BlurFilter{2, 1.5f, 8}, true},
          {shadow, true},
          {glow, false},
          {bevel, true},
          {gradient_glow, true},
          {gradient_bevel, true},
          {AdjustColorFilter{10, -20, 30, -40}, true}};
}

PropertyId property(std::string_view key) {
  return property_id_from_key(key).value();
}

Motion rich_motion() {
  Motion m;
  m.target = 112;
  m.tracks = {
      {property("x"), {{Easing{}, 0, 10}, {Easing::preset(EasingKind::QuadIn), 4, 90}}},
      {property("alpha"), {{Easing{}, 0, 100}, {Easing::preset(EasingKind::SineOut), 4, 25}}},
      {property("filter.0.blur_x"), {{Easing{}, 0, 2}, {Easing{}, 4, 12}}},
      {property("filter.2.shadow_color_alpha"), {{Easing::classic(30), 1, 50}}},
  };
  Path path;
  path.move_to({0, 0});
  path.cubic_to({10, 5}, {30, 5}, {40, 10});  // motion paths are kept as cubics
  path.cubic_to({50, 15}, {70, 5}, {80, 0});
  m.path = std::move(path);
  m.orient = true;
  m.pins = {{2, 1}};
  m.keep_area = true;
  return m;
}

PublishProfile rich_profile() {
  PublishProfile p;
  p.html = {false, "web/{name}.html", "My \"movie\"", false, true};
  p.gif = {true, "{name}.gif", {2, 9}, 0.5f, false};
  p.apng.range = {std::nullopt, 4};
  p.apng.loop = 3;
  p.webp.background = true;
  p.video = {true, "v.webm", {1, std::nullopt}, 2, false};
  p.lottie.enabled = true;
  p.sprite_sheet.columns = 4;
  p.sprite_sheet.padding = 2;
  p.png_sequence.scale = 0.25f;
  p.png.frame = 7;
  p.svg = {true, "{name}-still.svg", 3};
  p.audio = {true, "{name}.wav", {0, 10}, 22050, 32};
  return p;
}

DataSet rich_data() {
  DataSet d;
  DataTable t;
  t.id = 60;
  t.name = "scores";
  t.columns = {{"round", {1.0, 2.0, std::nullopt}}, {"points", {0.5, -1e20, 3}}};
  t.key = "round";
  t.source = "scores.csv";
  t.folder = 50;
  d.tables.push_back(Shared<DataTable>::make(std::move(t)));
  DataTable bare;
  bare.id = 61;
  bare.name = "empty";
  d.tables.push_back(Shared<DataTable>::make(std::move(bare)));
  Binding b;
  b.element = 110;
  b.property = BindingProperty::rotation;
  b.table = 60;
  b.column = "points";
  b.start = 2;
  b.frames = 8;
  b.from = 1;
  b.to = 3;
  b.interp = BindingInterp::step;
  b.scale = 0.5;
  b.offset = -4;
  Binding plain;
  plain.element = 111;
  plain.table = 61;
  plain.column = "c";
  d.bindings = {b, plain};
  return d;
}

Tween tween(Easing easing, std::vector<std::pair<TweenGroup, Easing>> groups = {}) {
  Tween t;
  t.easing = std::move(easing);
  t.groups = std::move(groups);
  return t;
}

Shared<Keyframe> keyframe(std::uint32_t start, std::vector<Shared<Element>> elements,
                          std::optional<Tween> t = std::nullopt) {
  Keyframe k;
  k.start = start;
  k.duration = 5;
  k.elements = std::move(elements);
  k.tween = std::move(t);
  return Shared<Keyframe>::make(std::move(k));
}

// Each level's group holds the next on its one layer; a shape sits at the
// bottom.
Document deeply_grouped(std::uint32_t levels) {
  Document doc = new_document();
  Shared<Element> inner = shape_with(900, [] {
    Shape s;
    s.path = rect_path(4, 4);
    s.fill = Paint{SolidPaint{{0, 0, 0, 1}}};
    return s;
  }());
  for (std::uint32_t level = 0; level < levels; ++level) {
    Group g;
    Layer l = layer_new(700 + level, "Level " + std::to_string(level));
    l.keyframes = {keyframe(0, {inner})};
    keyframe_make_mut(l.keyframes[0]).duration = 1;  // a group's content is one frame
    g.members.layers.push_back(Shared<Layer>::make(std::move(l)));
    inner = element_of(800 + level, std::move(g));
  }
  layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]).keyframes = {
      keyframe(0, {inner})};
  doc.next_id = 1000;
  return doc;
}

Document rich_document() {
  Document doc = new_document();
  const Shared<Path> outline = rect_path(10, 10);

  const Easing custom = Easing::custom(Shared<std::vector<EasePoint>>::make(
      ease_points_sanitized({{{0, 0}, {0, 0}, {0.2f, 0.1f}, false},
                             {{0.4f, 0.8f}, {-0.1f, 0}, {0.1f, 0}, true},
                             {{1, 1}, {-0.2f, 0}, {0, 0}, false}})));
  const std::vector<float> samples = {0, 0.1f, 0.45f, 0.9f, 1};
  const Easing sampled = Easing::from_samples(
      Shared<SampledEase>::make(plugin_ease_curve("Bouncy", "acme.eases", "bounce-2", samples)));

  Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
  std::vector<Shared<Element>> first = shapes(outline);
  first.push_back(rich_text(107, outline));
  Element filtered = fixture::instance_element(110, 30, Affine::translate(10, 10));
  std::get<SymbolInstance>(filtered.kind).filters = every_filter();
  layer.keyframes = {
      keyframe(0, std::move(first),
               tween(Easing::preset(EasingKind::BackOut),
                     {{TweenGroup::scale, Easing::classic(-40)},
                      {TweenGroup::position, Easing::cubic_bezier(0.42f, 0, 0.58f, 1)}})),
      keyframe(5, {Shared<Element>::make(std::move(filtered))}, tween(custom)),
      keyframe(10, {fixture::instance(111, 31)}, tween(sampled)),
      keyframe(15, {}),
      keyframe(20, {fixture::instance(112, 30)}),
  };
  keyframe_make_mut(layer.keyframes[4]).motion = rich_motion();
  {
    Keyframe& k = keyframe_make_mut(layer.keyframes[0]);
    k.hints = {{{0, 0}, {5, 5}}, {{10, 0}, {-2.5f, 7}}};
    k.pose = {{21, 0.75f, 0, 0}, {22, -1, 3, 0}, {23, 1000, 0, -4}};
  }

  Symbol ball;
  ball.id = 30;
  ball.name = "Ball";
  ball.kind = SymbolKind::MovieClip;
  ball.linkage = Linkage{"game.Ball", ""};
  ball.scale_grid_kept = ScaleGrid{1, 9, 2, 8};
  Layer inner = layer_new(32, "Art");
  inner.keyframes = {keyframe(0, {shape_with(33, [&] {
                                Shape s;
                                s.path = outline;
                                s.fill = Paint{SolidPaint{{1, 0, 0, 1}}};
                                return s;
                              }())})};
  ball.timeline.layers.push_back(Shared<Layer>::make(std::move(inner)));
  doc.library.push_back(Shared<Symbol>::make(std::move(ball)));

  Symbol button;
  button.id = 31;
  button.name = "Go \"now\"";
  button.kind = SymbolKind::Button;
  button.scale_grid = ScaleGrid{0, 10, 0, 10};
  button.timeline.layers.push_back(Shared<Layer>::make(layer_new(34, "Up")));
  doc.library.push_back(Shared<Symbol>::make(std::move(button)));

  Bitmap bmp;
  bmp.id = 40;
  bmp.name = "pixels";
  bmp.width = 2;
  bmp.height = 1;
  std::vector<std::uint8_t> png;
  for (int i = 0; i < 1000; ++i)
    png.push_back(static_cast<std::uint8_t>(i * 7));
  bmp.png = bytes(std::move(png));
  bmp.smoothing = false;
  doc.bitmaps.push_back(Shared<Bitmap>::make(std::move(bmp)));
  Bitmap empty_bmp;
  empty_bmp.id = 42;
  empty_bmp.name = "nothing";
  empty_bmp.png = bytes({});
  doc.bitmaps.push_back(Shared<Bitmap>::make(std::move(empty_bmp)));

  Sound snd;
  snd.id = 41;
  snd.name = "beep";
  snd.format = SoundFormat::ogg;
  snd.rate = 22050;
  snd.channels = 1;
  snd.frames = 12345;
  snd.data = bytes({9, 8, 7, 6, 5});
  doc.sounds.push_back(Shared<Sound>::make(std::move(snd)));

  LibraryTree& tree = doc.library_tree.make_mut();
  tree.folders = {{50, "Art", std::nullopt}, {51, "Buttons", 50}};
  tree.placed[{LibraryItemKind::symbol, 30}] = 50;
  tree.placed[{LibraryItemKind::symbol, 31}] = 51;
  tree.placed[{LibraryItemKind::bitmap, 40}] = 50;
  tree.placed[{LibraryItemKind::sound, 41}] = 51;

  doc.eases.make_mut() = {{"snap", Easing::cubic_bezier(0.1f, 0.2f, 0.3f, 1)},
                          {"curve", custom},
                          {"plug", sampled},
                          {"soft", Easing::preset(EasingKind::SineInOut)}};
  doc.swatches.make_mut() = {
      {"", SwatchSolid{{0.1f, 0.2f, 0.3f, 1}}},
      {"Fire", SwatchLinear{{{0, {1, 0, 0, 1}}, {1, {1, 1, 0, 1}}}, Spread::reflect, true}},
      {"Halo", SwatchRadial{{{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}, Spread::pad, false, 0.5f}},
  };
  doc.publish = Shared<PublishProfile>::make(rich_profile());
  doc.data = Shared<DataSet>::make(rich_data());
  doc.next_id = 500;
  return doc;
}

// `doc` with its first layer holding `keys` instead.
Document with_keys(Document doc, std::vector<Shared<Keyframe>> keys) {
  layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]).keyframes = std::move(keys);
  return doc;
}

Document text_document() {
  return with_keys(new_document(), {keyframe(0, {rich_text(107, rect_path(10, 10))})});
}

Document filter_document() {
  Element filtered = fixture::instance_element(110, 30, Affine::translate(10, 10));
  std::get<SymbolInstance>(filtered.kind).filters = every_filter();
  return with_keys(rich_document(), {keyframe(0, {Shared<Element>::make(std::move(filtered))})});
}

Document motion_document() {
  Document doc =
      with_keys(rich_document(), {keyframe(0, {fixture::instance(112, 30)},
                                           tween(Easing::preset(EasingKind::BackOut),
                                                 {{TweenGroup::scale, Easing::classic(-40)}})),
                                  keyframe(5, {fixture::instance(112, 30)})});
  keyframe_make_mut(layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]).keyframes[1])
      .motion = rich_motion();
  return doc;
}

Document settings_document() {
  Document doc = new_document();
  doc.publish = Shared<PublishProfile>::make(rich_profile());
  doc.data = Shared<DataSet>::make(rich_data());
  return doc;
}

Document scenes_document() {
  Document doc = rich_document();
  doc.scenes.push_back(fixture::scene_of("Second", {layer_new(900, "Layer 1")}));
  return doc;
}

// Small documents, one per family of records (mutations then stay near
// one reader), and one holding them all.
std::vector<std::pair<std::string, Document>> seed_documents() {
  std::vector<std::pair<std::string, Document>> out;
  out.emplace_back("new_document", new_document());
  out.emplace_back("shapes", with_keys(new_document(), {keyframe(0, shapes(rect_path(10, 10)))}));
  out.emplace_back("text", text_document());
  out.emplace_back("filters", filter_document());
  out.emplace_back("motion", motion_document());
  out.emplace_back("settings", settings_document());
  out.emplace_back("grouped", deeply_grouped(4));
  out.emplace_back("scenes", scenes_document());
  out.emplace_back("everything", rich_document());
  return out;
}

bool put(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kestrova_document_seeds FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const auto& [name, doc] : seed_documents()) {
    for (const auto& [layout, suffix] : {std::pair{JsonLayout::compact, ".kestrova"},
                                         std::pair{JsonLayout::pretty, ".pretty.kestrova"}}) {
      auto text = write_document_json_as(doc, layout);
      if (!text) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), text.error().c_str());
        return 1;
      }
      // A seed the reader refuses would start the fuzzer outside every
      // reader it is meant to reach.
      if (auto read = read_document_json(*text); !read) {
        std::fprintf(stderr, "%s: the reader refuses it: %s\n", name.c_str(),
                     command_error_text(read.error()).c_str());
        return 1;
      }
      if (!put(folder / (name + suffix), *text)) {
        std::fprintf(stderr, "%s: cannot write\n", name.c_str());
        return 1;
      }
    }
  }
  return 0;
}
