#pragma once
// Which commands ask before they run: the question, what would be lost and
// whether undo brings it back. Deciding only; the dispatcher and the studio
// act on the answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace kestrova {

struct Engine;

struct Confirmation {
  std::string question;
  std::string explanation;
  std::string button;
  // Set where undo cannot bring the work back; only then do scripted runs
  // need "confirm": true.
  bool ask = false;
};

// The question the command named `id` asks for these parameters: its
// catalogue row's rule. Never fails: parameters that are missing, of the
// wrong kind or that name nothing give no confirmation, and the handler
// reports them when it runs.
std::optional<Confirmation> confirm_policy(const Engine& engine, std::string_view id,
                                           const Json& params);

// The rules the catalogue rows name, one per kind of question.
using ConfirmAnswer = std::optional<Confirmation>;
ConfirmAnswer confirm_discard(const Engine& engine, const Json& params);  // opening a document
ConfirmAnswer confirm_save(const Engine& engine, const Json& params);     // save over another file
ConfirmAnswer confirm_export_file(const Engine& engine, const Json& params);
ConfirmAnswer confirm_export_sprite_sheet(const Engine& engine,
                                          const Json& params);  // and its .json
ConfirmAnswer confirm_export_swatches(const Engine& engine, const Json& params);
ConfirmAnswer confirm_export_brushes(const Engine& engine, const Json& params);
ConfirmAnswer confirm_export_filter_presets(const Engine& engine, const Json& params);
ConfirmAnswer confirm_png_sequence(const Engine& engine, const Json& params);
ConfirmAnswer confirm_svg_sequence(const Engine& engine, const Json& params);
ConfirmAnswer confirm_swatch_clear(const Engine& engine, const Json& params);
ConfirmAnswer confirm_swatch_reset(const Engine& engine, const Json& params);
ConfirmAnswer confirm_swatch_import(const Engine& engine, const Json& params);
ConfirmAnswer confirm_sound_delete(const Engine& engine, const Json& params);
ConfirmAnswer confirm_scene_delete(const Engine& engine, const Json& params);
ConfirmAnswer confirm_erase_all(const Engine& engine, const Json& params);
ConfirmAnswer confirm_library_delete_unused(const Engine& engine, const Json& params);
ConfirmAnswer confirm_library_delete(const Engine& engine, const Json& params);
ConfirmAnswer confirm_camera_remove(const Engine& engine, const Json& params);
ConfirmAnswer confirm_layer_delete(const Engine& engine, const Json& params);
ConfirmAnswer confirm_bone_remove(const Engine& engine, const Json& params);
ConfirmAnswer confirm_remove_frames(const Engine& engine, const Json& params);
ConfirmAnswer confirm_clear_keyframes(const Engine& engine, const Json& params);

// "1 element", "0 elements", "3 elements".
std::string count_phrase(std::uint64_t n, std::string_view noun);
// "1 swatch", "2 swatches".
std::string swatch_count_phrase(std::uint64_t n);

// The overwrite confirmation for a path that exists.
Confirmation confirm_replace_file(std::string_view path_text, std::string_view action);

}  // namespace kestrova
