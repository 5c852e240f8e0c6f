#include "engine/commands/cmds_file.hpp"

#include "engine/services/document_files.hpp"
#include "engine/session/command_context.hpp"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "doc/document.hpp"
#include "engine/format/document_writer.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/session/describe_document.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

// The member, or null when it is missing, null or the map is no object.
const Json* given(const Json& params, std::string_view name) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(name);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

CommandExpected<std::optional<std::uint32_t>> stage_side(const Json& params,
                                                         std::string_view name) {
  auto value = param_index(params, name);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::nullopt;
  if (**value < 1 || **value > kMaxStageSide) {
    return std::unexpected(param_must_be(name, "between 1 and 16384"));
  }
  return static_cast<std::uint32_t>(**value);
}

CommandExpected<std::optional<float>> stage_fps(const Json& params) {
  const Json* value = given(params, "fps");
  if (!value) return std::nullopt;
  if (!value->is_number()) return std::unexpected(param_must_be("fps", "a number"));
  const double fps = value->get<double>();
  // Written so that NaN fails too; the bound applies to the value as given.
  if (!(fps >= kMinStageFps && fps <= kMaxStageFps)) {
    return std::unexpected(param_must_be("fps", "between 1 and 240"));
  }
  return static_cast<float>(fps);
}

}  // namespace

CommandExpected<CommandOutcome> cmd_file_new(CommandContext& run) {
  Engine& engine = run.engine;
  const Json& params = run.params;
  auto width = stage_side(params, "width");
  if (!width) return std::unexpected(std::move(width.error()));
  auto height = stage_side(params, "height");
  if (!height) return std::unexpected(std::move(height.error()));
  auto fps = stage_fps(params);
  if (!fps) return std::unexpected(std::move(fps.error()));

  Document doc = new_document();
  if (*width) doc.stage.width = **width;
  if (*height) doc.stage.height = **height;
  if (*fps) doc.stage.fps = **fps;
  replace_document(engine, std::move(doc), std::nullopt);
  return describe_document(engine);
}

CommandExpected<CommandOutcome> cmd_file_save(CommandContext& run) {
  Engine& engine = run.engine;
  const Json& params = run.params;
  auto given_path = param_string(params, "path");
  if (!given_path) return std::unexpected(std::move(given_path.error()));
  std::filesystem::path target;
  if (*given_path) {
    target = std::filesystem::path(std::string(**given_path));
  } else if (engine.path) {
    target = *engine.path;
  } else {
    return std::unexpected(CommandError::failed("no file name yet: pass {\"path\": …}"));
  }

  // A failed write leaves file, import source and clean state as they were.
  if (auto saved = save_document_file(engine.document, target); !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  engine.path = target;
  engine.import_source.reset();
  engine.saved_state = engine.state;
  Json out = Json::object();
  out["saved"] = path_display_text(target);
  return out;
}

}  // namespace kestrova
