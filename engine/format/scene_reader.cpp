#include "engine/format/scene_reader.hpp"

#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Stage, 4> kStageSpec{
    "struct Stage",
    {{
        {"width", true, [](Cursor& c, Stage& s) { s.width = doc_json_read_u32(c); }},
        {"height", true, [](Cursor& c, Stage& s) { s.height = doc_json_read_u32(c); }},
        {"fps", true, [](Cursor& c, Stage& s) { s.fps = doc_json_read_f32(c); }},
        {"background", true, [](Cursor& c, Stage& s) { s.background = doc_read_rgba(c); }},
    }},
};

constexpr RecordSpec<Scene, 3> kSceneSpec{
    "struct Scene",
    {{
        {"name", true, [](Cursor& c, Scene& s) { s.name = doc_json_read_string(c); }},
        {"timeline", false, [](Cursor& c, Scene& s) { s.timeline = doc_read_timeline(c); }},
        {"guides", false, [](Cursor& c, Scene& s) { s.guides = doc_read_guides(c); }},
    }},
};

constexpr RecordSpec<Guide, 2> kGuideSpec{
    "struct Guide",
    {{
        {"axis", true, [](Cursor& c, Guide& g) { g.axis = doc_read_guide_axis(c); }},
        {"at", true, [](Cursor& c, Guide& g) { g.at = doc_json_read_f32(c); }},
    }},
};

// The model's defaults are the file's: a 20 by 20 grey grid under the
// artwork, guides in light blue.
constexpr RecordSpec<Aids, 2> kAidsSpec{
    "struct Aids",
    {{
        {"grid", false, [](Cursor& c, Aids& a) { a.grid = doc_read_grid(c); }},
        {"guide_color", false, [](Cursor& c, Aids& a) { a.guide_color = doc_read_rgba(c); }},
    }},
};

constexpr RecordSpec<Grid, 4> kGridSpec{
    "struct Grid",
    {{
        {"spacing_x", false, [](Cursor& c, Grid& g) { g.spacing_x = doc_json_read_f32(c); }},
        {"spacing_y", false, [](Cursor& c, Grid& g) { g.spacing_y = doc_json_read_f32(c); }},
        {"color", false, [](Cursor& c, Grid& g) { g.color = doc_read_rgba(c); }},
        {"over_objects", false, [](Cursor& c, Grid& g) { g.over_objects = doc_json_read_bool(c); }},
    }},
};

}  // namespace

Stage doc_read_stage(Cursor& c) {
  Stage s;
  read_record<kStageSpec>(c, s);
  return s;
}

std::vector<Shared<Scene>> doc_read_scenes(Cursor& c) {
  return read_shared_list<Scene>(c, [](Cursor& c2, Scene& s) { read_record<kSceneSpec>(c2, s); });
}

std::vector<Guide> doc_read_guides(Cursor& c) {
  std::vector<Guide> guides;
  read_list(c, [&](Cursor& c2) {
    Guide g;
    read_record<kGuideSpec>(c2, g);
    guides.push_back(g);
  });
  return guides;
}

GuideAxis doc_read_guide_axis(Cursor& c) {
  return static_cast<GuideAxis>(doc_read_unit_variant(c, kGuideAxisNames));
}

Shared<Aids> doc_read_aids(Cursor& c) {
  Shared<Aids> aids = Shared<Aids>::make();
  read_record<kAidsSpec>(c, aids.make_mut());
  return aids;
}

Grid doc_read_grid(Cursor& c) {
  Grid g;
  read_record<kGridSpec>(c, g);
  return g;
}

}  // namespace kestrova
