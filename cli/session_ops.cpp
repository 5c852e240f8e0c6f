#include "cli/session_ops.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "base/utf8.hpp"
#include "cli/args.hpp"
#include "cli/named_command.hpp"
#include "cli/text_sink.hpp"
#include "doc/document.hpp"
#include "engine/command_ids.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/services/animate_document_path.hpp"
#include "engine/services/document_files.hpp"

namespace kestrova {
namespace {

std::expected<Engine, CliError> open_animate_document(const std::filesystem::path& path) {
  Engine engine = engine_new(new_document());
  auto text = path_to_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  Json params = Json::object();
  params["path"] = std::move(*text);
  if (auto opened = run_named_command(engine, cmd::file_open, params); !opened) {
    return std::unexpected(std::move(opened.error()));
  }
  return engine;
}

std::expected<Engine, CliError> open_native_document(const std::filesystem::path& path) {
  CommandExpected<Document> doc = load_document_file(path);
  if (!doc) {
    return std::unexpected(CliError::file_command_failed(path, command_error_text(doc.error())));
  }
  Engine engine = engine_new(std::move(*doc));
  engine.path = path;
  return engine;
}

std::string text_member(const Json& entry, const char* name) {
  if (!entry.is_object()) return {};
  const auto it = entry.find(name);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One line per plug-in the reload passed over; the stream's failures are
// not the run's.
void report_failed_plugins(const Json& reloaded, TextSink& err) {
  if (!reloaded.is_object()) return;
  const auto failed = reloaded.find("failed");
  if (failed == reloaded.end() || !failed->is_array()) return;
  for (const Json& entry : *failed) {
    err.write("plug-in " + text_member(entry, "file") +
              " not loaded: " + text_member(entry, "error") + "\n");
  }
}

std::expected<std::filesystem::path, CliError> absolute_root(std::string_view which,
                                                             const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(root, ec);
  if (ec) return std::unexpected(CliError::automation_root(which, root, ec));
  return absolute;
}

}  // namespace

std::expected<Engine, CliError> open_document_session(const DocumentChoice& choice) {
  switch (choice.kind) {
    case DocumentChoice::Kind::None:
      return engine_new(new_document());
    case DocumentChoice::Kind::Sample:
      return std::unexpected(CliError::failed(
          "--sample is not available in this build yet: it needs the built-in sample document"));
    case DocumentChoice::Kind::File:
      break;
  }
  if (is_animate_document_path(choice.file)) return open_animate_document(choice.file);
  return open_native_document(choice.file);
}

std::expected<Engine, CliError> open_session(const std::optional<std::filesystem::path>& plugins,
                                             const DocumentChoice& choice, TextSink& err) {
  auto engine = open_document_session(choice);
  if (!engine || !plugins) return engine;
  auto folder = path_to_text(*plugins);
  if (!folder) return std::unexpected(std::move(folder.error()));
  Json params = Json::object();
  params["folder"] = std::move(*folder);
  auto reloaded = run_named_command(*engine, cmd::plugin_reload, params);
  if (!reloaded) return std::unexpected(std::move(reloaded.error()));
  report_failed_plugins(*reloaded, err);
  return engine;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const std::filesystem::path ca = std::filesystem::canonical(a, ec);
  if (ec) return false;
  const std::filesystem::path cb = std::filesystem::canonical(b, ec);
  if (ec) return false;
  return ca == cb;
}

std::expected<void, CliError> guard_output(const DocumentChoice& choice,
                                           const std::filesystem::path& output,
                                           std::string_view option) {
  if (choice.kind == DocumentChoice::Kind::File && same_file(choice.file, output)) {
    return std::unexpected(CliError::would_replace_document(option, output, false));
  }
  return {};
}

std::expected<void, CliError> guard_save(const DocumentChoice& choice,
                                         const std::optional<std::filesystem::path>& save,
                                         bool in_place) {
  if (!save) return {};
  const bool onto_document =
      choice.kind == DocumentChoice::Kind::File && same_file(choice.file, *save);
  if (onto_document && !in_place) {
    return std::unexpected(CliError::would_replace_document("--save", *save, true));
  }
  if (!onto_document && in_place) return std::unexpected(CliError::in_place_misused());
  return {};
}

std::expected<std::string, CliError> path_to_text(const std::filesystem::path& path) {
  if (!utf8_is_valid(path.native())) return std::unexpected(CliError::path_not_unicode(path));
  return path.native();
}

void add_range_params(Json& params, const Range& range) {
  const auto frame = [](std::uint32_t n) { return n == 0 ? 0u : n - 1; };
  if (range.from) params["from"] = frame(*range.from);
  if (range.to) params["to"] = frame(*range.to);
  if (range.scale) {
    const double scale = *range.scale;
    params["scale"] = std::isfinite(scale) ? Json(scale) : Json(nullptr);
  }
}

std::expected<std::shared_ptr<const AccessPolicy>, CliError> build_access_policy(
    const std::vector<std::filesystem::path>& read_roots, const std::filesystem::path& write_root) {
  std::vector<std::string> reads;
  reads.reserve(read_roots.size());
  for (const std::filesystem::path& root : read_roots) {
    auto absolute = absolute_root("read", root);
    if (!absolute) return std::unexpected(std::move(absolute.error()));
    reads.push_back(absolute->native());
  }
  auto write = absolute_root("write", write_root);
  if (!write) return std::unexpected(std::move(write.error()));
  auto policy = automation_roots(reads, write->native());
  if (!policy) return std::unexpected(CliError::usage(std::move(policy.error())));
  return std::move(*policy);
}

}  // namespace kestrova
