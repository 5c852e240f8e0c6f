#pragma once
// Operations on the publish profile: normalisation to its limits, the
// switched-on targets in publishing order, equality, target names, and the
// check that keeps an output name inside the publish folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/publish.hpp"

namespace kestrova {

// The target's key: "html", "gif", ..., "sprite_sheet", "png_sequence", ...
std::string_view publish_target_name(PublishTarget target);
// Trimmed, ASCII case ignored; none for an unknown name.
std::optional<PublishTarget> publish_target_from_name(std::string_view name);

bool publish_target_enabled(const PublishProfile& profile, PublishTarget target);
const std::string& publish_target_output(const PublishProfile& profile, PublishTarget target);

// Holds every field to its limits: output names (at most 512 characters, a
// blank one back to the target's default), the HTML title (256 characters),
// scales, loop counts, sprite-sheet columns and padding, audio rate and bits,
// and frame ranges given back to front. Idempotent.
void normalize_publish_profile(PublishProfile& profile);

// The targets switched on, in target order.
std::vector<PublishTarget> enabled_publish_targets(const PublishProfile& profile);

// Every field equal: texts byte for byte, floats by IEEE equality (NaN never
// equal), range ends equal when both absent or both the same frame.
bool publish_profile_equal(const PublishProfile& a, const PublishProfile& b);

// Why an output name template can't be used, or none when it names a file
// or folder inside the publish folder: empty names, control characters,
// drive or network prefixes, absolute paths and ".." components are refused.
// The publish command still checks that the joined path lies inside.
std::optional<std::string> publish_output_name_check(std::string_view output_template);

}  // namespace kestrova
