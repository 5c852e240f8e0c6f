#pragma once
// The few operations every document subcommand shares: choosing and opening
// the document into a fresh headless session (with the plug-ins of a folder),
// the guard that keeps an output from landing on the opened file, paths as
// command text, frame ranges as command parameters, and the automation
// policy of a serve or mcp run.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "cli/cli_error.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {

struct AccessPolicy;
struct DocumentChoice;
struct Range;
class TextSink;

// A new document, the built-in sample, or a file: a native document is read
// directly and becomes the session's file exactly as given; an Animate
// document goes through `file.open`.
std::expected<Engine, CliError> open_document_session(const DocumentChoice& choice);

// open_document_session, then `plugin.reload` of the folder when one is
// given; each plug-in that did not load is one warning line on `err`.
std::expected<Engine, CliError> open_session(const std::optional<std::filesystem::path>& plugins,
                                             const DocumentChoice& choice, TextSink& err);

// True when both paths resolve (links followed) to the same file; false when
// either cannot be resolved, so a path that does not exist yet never matches.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The --out guard: refuses an output that is the opened document file.
std::expected<void, CliError> guard_output(const DocumentChoice& choice,
                                           const std::filesystem::path& output,
                                           std::string_view option);

// The --save guard of run and exec: onto the opened file only with
// --in-place, and --in-place only onto the opened file.
std::expected<void, CliError> guard_save(const DocumentChoice& choice,
                                         const std::optional<std::filesystem::path>& save,
                                         bool in_place);

// The path as text for a command parameter, or PathNotUnicode.
std::expected<std::string, CliError> path_to_text(const std::filesystem::path& path);

// `from` and `to` as 0-based frames (n - 1, 0 staying 0), `scale` widened
// (null when not finite); options not given leave the members alone.
void add_range_params(Json& params, const Range& range);

// The read roots (at least one) and the write root made absolute and handed
// to the engine's checks.
std::expected<std::shared_ptr<const AccessPolicy>, CliError> build_access_policy(
    const std::vector<std::filesystem::path>& read_roots, const std::filesystem::path& write_root);

}  // namespace kestrova
