#include "engine/format/scene_reader.hpp"

#include "engine/format/field_reader.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Stage, 4> kStageSpec{
    "struct Stage",
    {{
        field<&Stage::width>("width", kRequired),
        field<&Stage::height>("height", kRequired),
        field<&Stage::fps>("fps", kRequired),
        field<&Stage::background>("background", kRequired),
    }},
};

constexpr RecordSpec<Scene, 3> kSceneSpec{
    "struct Scene",
    {{
        field<&Scene::name>("name", kRequired),
        field<&Scene::timeline, doc_read_timeline>("timeline"),
        field<&Scene::guides, doc_read_guides>("guides"),
    }},
};

constexpr RecordSpec<Guide, 2> kGuideSpec{
    "struct Guide",
    {{
        field<&Guide::axis, unit_enum<kGuideAxisNames>>("axis", kRequired),
        field<&Guide::at>("at", kRequired),
    }},
};

// The model's defaults are the file's: a 20 by 20 grey grid under the
// artwork, guides in light blue.
constexpr RecordSpec<Aids, 2> kAidsSpec{
    "struct Aids",
    {{
        field<&Aids::grid, doc_read_grid>("grid"),
        field<&Aids::guide_color>("guide_color"),
    }},
};

constexpr RecordSpec<Grid, 4> kGridSpec{
    "struct Grid",
    {{
        field<&Grid::spacing_x>("spacing_x"),
        field<&Grid::spacing_y>("spacing_y"),
        field<&Grid::color>("color"),
        field<&Grid::over_objects>("over_objects"),
    }},
};

}  // namespace

Stage doc_read_stage(Cursor& c) {
  Stage s;
  read_record<kStageSpec>(c, s);
  return s;
}

std::vector<Shared<Scene>> doc_read_scenes(Cursor& c) {
  return read_shared_record_list<kSceneSpec>(c);
}

std::vector<Guide> doc_read_guides(Cursor& c) {
  return read_record_list<kGuideSpec>(c);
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
