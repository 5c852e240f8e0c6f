#include "engine/session/describe_document.hpp"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/saturate.hpp"
#include "base/utf8.hpp"
#include "doc/action_checks.hpp"
#include "doc/color_ops.hpp"
#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/ease_names.hpp"
#include "doc/property_table.hpp"
#include "doc/sound_envelope.hpp"
#include "doc/sound_names.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/left_out_warning.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/session_access.hpp"
#include "engine/session/undo_history.hpp"

namespace kestrova {
namespace {

std::string_view symbol_kind_text(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::MovieClip:
      return "MovieClip";
    case SymbolKind::Button:
      return "Button";
    case SymbolKind::Graphic:
      break;
  }
  return "Graphic";
}

std::string_view sound_format_text(SoundFormat format) {
  switch (format) {
    case SoundFormat::ogg:
      return "Ogg Vorbis";
    case SoundFormat::mp3:
      return "MP3";
    case SoundFormat::wav:
      break;
  }
  return "WAV";
}

Json id_array(const std::vector<std::uint64_t>& ids) {
  Json out = Json::array();
  for (std::uint64_t id : ids)
    out.push_back(id);
  return out;
}

Json keyframe_json(const Keyframe& key) {
  Json out = Json::object();
  out["duration"] = key.duration;
  out["elements"] = static_cast<std::uint64_t>(key.elements.size());
  bool keep_area = false;
  if (key.motion) {
    keep_area = key.motion->keep_area;
  } else if (key.tween) {
    keep_area = key.tween->keep_area;
  }
  out["keep_area"] = keep_area;
  if (key.motion) {
    Json tracks = Json::array();
    for (const Track& track : key.motion->tracks)
      tracks.push_back(property_id_key(track.property));
    out["motion"] = std::move(tracks);
  } else {
    out["motion"] = nullptr;
  }
  // No script runtime compiles source scripts yet, so none of them runs.
  out["script"] = key.script ? Json(frame_script_status(*key.script, false)) : Json(nullptr);
  if (key.sound) {
    const FrameSound& sound = *key.sound;
    out["sound"] = Json{{"effect", sound_effect_name(sound.effect.kind)},
                        {"loop", sound.loop},
                        {"repeat", sound.repeat},
                        {"sound", sound.sound},
                        {"sync", sound_sync_name(sound.sync)}};
  } else {
    out["sound"] = nullptr;
  }
  out["start"] = key.start;
  out["tween"] = key.tween ? Json(easing_label(key.tween->easing)) : Json(nullptr);
  return out;
}

Json layer_json(const Layer& layer) {
  Json keys = Json::array();
  for (const Shared<Keyframe>& key : layer.keyframes)
    keys.push_back(keyframe_json(*key));
  Json out = Json::object();
  out["id"] = layer.id;
  out["keyframes"] = std::move(keys);
  out["locked"] = layer.locked;
  out["muted"] = layer.muted;
  out["name"] = layer.name;
  out["visible"] = layer.visible;
  out["volume"] = json_f32(layer.volume);
  return out;
}

Json history_json(const UndoHistory& history) {
  Json out = Json::object();
  out["bytes"] = history_total_bytes(history);
  out["evicted"] = history.freed_steps;
  out["redo"] = static_cast<std::uint64_t>(history.redo.size());
  out["undo"] = static_cast<std::uint64_t>(history.undo.size());
  return out;
}

Json sound_json(const Sound& sound) {
  Json out = Json::object();
  out["channels"] = sound.channels;
  out["format"] = sound_format_text(sound.format);
  out["id"] = sound.id;
  out["name"] = sound.name;
  out["rate"] = sound.rate;
  const double rate = sound.rate == 0 ? 1.0 : static_cast<double>(sound.rate);
  out["seconds"] = json_f64(static_cast<double>(sound.frames) / rate);
  return out;
}

Json path_or_null(const std::filesystem::path& path) {
  return utf8_repaired(path.string());
}

}  // namespace

Json describe_document(const Engine& engine) {
  const Document& doc = engine.document;
  const Timeline& timeline = *edited_timeline(engine).timeline;
  Json out = Json::object();

  out["dirty"] = engine.dirty();
  Json path = edit_path_json(engine);
  out["editing"] = path.is_object() && path.contains("editing") ? path["editing"] : Json(nullptr);
  out["frame"] = engine.frame;
  out["frames"] = timeline_frame_count(timeline);
  out["history"] = history_json(engine.history);
  out["layer"] = engine.layer;
  out["layer_selection"] = id_array(selected_layers(engine));

  Json layers = Json::array();
  for (const Shared<Layer>& layer : timeline.layers)
    layers.push_back(layer_json(*layer));
  out["layers"] = std::move(layers);

  Json library = Json::array();
  for (const Shared<Symbol>& symbol : doc.library) {
    library.push_back(Json{{"frames", timeline_frame_count(symbol->timeline)},
                           {"id", symbol->id},
                           {"kind", symbol_kind_text(symbol->kind)},
                           {"name", symbol->name}});
  }
  out["library"] = std::move(library);
  out["movie_frames"] = document_frame_count(doc);
  out["revision"] = engine.revision;

  if (engine.import_source) {
    out["imported"] = path_or_null(engine.import_source->source);
    out["save_as"] = path_or_null(engine.import_source->save_as);
  } else {
    out["imported"] = nullptr;
    out["save_as"] = nullptr;
  }

  out["scene"] = engine.scene;
  Json scenes = Json::array();
  for (const Shared<Scene>& scene : doc.scenes) {
    scenes.push_back(
        Json{{"frames", timeline_frame_count(scene->timeline)}, {"name", scene->name}});
  }
  out["scenes"] = std::move(scenes);

  Json selection = Json::array();
  for (const SelectionPair& pair : engine.selection.entries)
    selection.push_back(pair.second);
  out["selection"] = std::move(selection);
  out["selection_layers"] = id_array(selected_layer_ids(engine));

  Json sounds = Json::array();
  for (const Shared<Sound>& sound : doc.sounds)
    sounds.push_back(sound_json(*sound));
  out["sounds"] = std::move(sounds);

  out["stage"] = Json{{"background", rgb_to_hex(doc.stage.background)},
                      {"fps", json_f32(doc.stage.fps)},
                      {"height", doc.stage.height},
                      {"width", doc.stage.width}};
  out["state"] = engine.state;

  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  return add_left_out_warning(std::move(out), list && list->truncated);
}

}  // namespace kestrova
