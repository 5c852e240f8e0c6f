#pragma once
// Eases as command parameters: every JSON form an ease can be given in
// (preset name, classic strength, cubic Bézier, custom points, saved ease,
// plug-in ease, sampled values) read into an `Easing`, and an `Easing`
// written back in the form the same reader takes, so what `ease.info` shows
// can be handed to `ease.set` unchanged.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/easing.hpp"

namespace kestrova {

struct Document;
struct Engine;

// Longest lists the custom and sampled forms take.
inline constexpr std::size_t kMaxEaseParamPoints = 16'384;
inline constexpr std::size_t kMaxEaseParamPairs = 49'152;
inline constexpr std::size_t kMaxEaseParamSamples = 65'536;

// What the reader needs of one loaded plug-in: it only reads these, never
// runs the plug-in. The samples are those computed when it was loaded.
struct EasePluginEase {
  std::string id;
  std::string name;  // display name
  std::vector<float> samples;
};

struct EasePluginInfo {
  std::string id;
  std::string name;  // display name
  bool is_ease = false;
  std::vector<EasePluginEase> eases;  // in declared order
};

// The reader commands call: the saved and plug-in forms here, every other
// form through param_easing. None when the member is not given. `plugins`
// are the session's loaded plug-ins; none loaded means no plug-in ease can
// be found.
CommandExpected<std::optional<Easing>> resolve_easing_param(
    const Engine& engine, const Json& params, std::string_view name,
    std::span<const EasePluginInfo> plugins = {});

// The forms that need neither the document nor the plug-ins.
CommandExpected<std::optional<Easing>> param_easing(const Json& params, std::string_view name);

// A copy of the saved ease whose name matches `name` trimmed, in full
// Unicode lower case; the first in list order wins.
CommandExpected<Easing> saved_ease_by_name(const Document& document, std::string_view name);

// The sampled ease built from a loaded ease plug-in's ease, found by its id
// exactly or by its display name ignoring case.
CommandExpected<Easing> resolve_plugin_ease(std::span<const EasePluginInfo> plugins,
                                            std::string_view plugin_id, std::string_view ease);

// The body of the sampled form; none when it is malformed.
std::optional<Easing> parse_sampled_ease(const Json& value);

Json easing_to_json(const Easing& easing);

}  // namespace kestrova
