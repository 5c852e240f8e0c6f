#include "engine/commands/left_out_warning.hpp"

#include <nlohmann/json.hpp>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/frame_compose.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {

Json add_left_out_warning(Json answer, bool left_out) {
  if (!left_out || !answer.is_object()) return answer;
  answer["left_out"] = true;
  answer["warning"] = kLeftOutWarning;
  return answer;
}

DisplayList display_list_at_global_frame(const Document& doc, std::uint32_t frame, bool& left_out) {
  const SceneFrame at = scene_at_global_frame(doc, frame);
  DisplayList list = scene_display_list(doc, at.scene, at.frame);
  if (list.truncated) left_out = true;
  return list;
}

}  // namespace kestrova
