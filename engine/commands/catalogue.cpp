#include "engine/commands/catalogue.hpp"

#include <string>

#include <nlohmann/json.hpp>

namespace kestrova {

CatalogueBuild build_catalogue() {
  CatalogueBuild build;
  build.later_runs.reserve(52);
  append_documents_runs(build);
  append_timeline_runs(build);
  append_drawing_runs(build);
  append_paths_runs(build);
  append_paint_runs(build);
  append_media_runs(build);
  return build;
}

std::vector<std::string_view> pending_command_ids() {
  return build_catalogue().pending;
}

CommandResult pending_command_answer(std::string_view id) {
  std::string text = "'";
  text.append(id);
  text.append("' is not available yet");
  return std::unexpected(CommandError::failed(std::move(text)));
}

}  // namespace kestrova
