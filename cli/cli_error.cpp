#include "cli/cli_error.hpp"

#include <utility>

#include "base/utf8.hpp"

namespace kestrova {

std::string system_error_text(std::error_code ec) {
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

std::string path_display(const std::filesystem::path& path) {
  return utf8_repaired(path.native());
}

CliError CliError::launch_profile_refused(std::string_view argument) {
  std::string text = "--launch-profile and --profile-root belong to the Kestrova Nightly window (`";
  text += argument;
  text +=
      "`); kestrova-cli is the stable headless front end. Run `kestrova --launch-profile "
      "nightly-v1 --profile-root <folder> --` instead.";
  return {CliErrorKind::LaunchProfileRefused, std::move(text)};
}

CliError CliError::usage(std::string message) {
  return {CliErrorKind::Usage, std::move(message)};
}

CliError CliError::automation_root(std::string_view which, const std::filesystem::path& root,
                                   std::error_code ec) {
  std::string text = "--automation-";
  text += which;
  text += "-root ";
  text += path_display(root);
  text += ": ";
  text += system_error_text(ec);
  return {CliErrorKind::AutomationRoot, std::move(text)};
}

CliError CliError::options_not_object() {
  return {CliErrorKind::OptionsNotObject, "--options must be a JSON object"};
}

CliError CliError::guide_search_needs_words() {
  return {CliErrorKind::GuideSearchNeedsWords,
          "guide search needs words to look for, e.g. kestrova-cli guide search onion skin"};
}

CliError CliError::bench_check_needs_release() {
  return {CliErrorKind::BenchCheckNeedsRelease,
          "bench --check needs a release build: cmake -S . -B build-release -G Ninja "
          "-DCMAKE_BUILD_TYPE=Release && cmake --build build-release --target kestrova-cli && "
          "build-release/cli/kestrova-cli bench --check yes"};
}

CliError CliError::bridge_not_built() {
  return {CliErrorKind::BridgeNotBuilt,
          "mcp --bridge needs sockets, which this build doesn't have"};
}

CliError CliError::bridge_argument(std::string_view value, std::string_view reason) {
  std::string text = "--bridge ";
  text += value;
  text += ": ";
  text += reason;
  return {CliErrorKind::BridgeArgument, std::move(text)};
}

CliError CliError::would_replace_document(std::string_view option,
                                          const std::filesystem::path& path, bool in_place_hint) {
  std::string text(option);
  text += ' ';
  text += path_display(path);
  text += " is the document it works on, which it would replace: choose another file";
  if (in_place_hint) text += ", or pass --in-place";
  return {CliErrorKind::WouldReplaceDocument, std::move(text)};
}

CliError CliError::option_not_used_by_format(std::string_view option, std::string_view format) {
  std::string text(option);
  text += " is not used by the ";
  text += format;
  text += " format";
  return {CliErrorKind::OptionNotUsedByFormat, std::move(text)};
}

CliError CliError::in_place_misused() {
  return {CliErrorKind::InPlaceMisused,
          "--in-place is for a --save onto the opened file, and this --save is to another file or "
          "there is no file"};
}

CliError CliError::path_not_unicode(const std::filesystem::path& path) {
  return {CliErrorKind::PathNotUnicode, path_display(path) + ": the path is not valid Unicode"};
}

CliError CliError::command_failed(std::string_view command, std::string_view command_error) {
  std::string text(command);
  text += ": ";
  text += command_error;
  return {CliErrorKind::CommandFailed, std::move(text)};
}

CliError CliError::script_step(std::uint64_t step, CliError inner) {
  CliError error(CliErrorKind::ScriptStep, "step " + std::to_string(step) + ": " + inner.text());
  error.inner_ = std::make_shared<const CliError>(std::move(inner));
  return error;
}

CliError CliError::step_missing_cmd(std::uint64_t step) {
  return {CliErrorKind::StepMissingCmd, "step " + std::to_string(step) + ": missing \"cmd\""};
}

CliError CliError::file_command_failed(const std::filesystem::path& path,
                                       std::string_view command_error) {
  std::string text = path_display(path);
  text += ": ";
  text += command_error;
  return {CliErrorKind::FileCommandFailed, std::move(text)};
}

CliError CliError::file_io(const std::filesystem::path& path, std::error_code ec) {
  return {CliErrorKind::FileIo, path_display(path) + ": " + system_error_text(ec)};
}

CliError CliError::file_refused(const std::filesystem::path& path, std::string_view reason) {
  return {CliErrorKind::FileIo, path_display(path) + ": " + std::string(reason)};
}

CliError CliError::script_or_saved_command_json(const std::filesystem::path& path,
                                                std::string_view json_error) {
  std::string text = path_display(path);
  text += ": expected a JSON array of {cmd, params} or a saved command: ";
  text += json_error;
  return {CliErrorKind::ScriptOrSavedCommandJson, std::move(text)};
}

CliError CliError::script_json(const std::filesystem::path& path, std::string_view json_error) {
  std::string text = path_display(path);
  text += ": expected a JSON array of {cmd, params}: ";
  text += json_error;
  return {CliErrorKind::ScriptJson, std::move(text)};
}

CliError CliError::legacy_document(const std::filesystem::path& path,
                                   std::string_view legacy_error) {
  std::string text = path_display(path);
  text += ": ";
  text += legacy_error;
  return {CliErrorKind::LegacyDocument, std::move(text)};
}

CliError CliError::not_legacy_document(const std::filesystem::path& path) {
  return {CliErrorKind::NotLegacyDocument,
          path_display(path) +
              ": not a legacy Flash document (its first bytes are not the compound binary "
              "signature)"};
}

CliError CliError::no_export_format(std::string_view format, std::span<const std::string> formats) {
  std::string text = "no export format '";
  text += format;
  text += "' (formats: ";
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) text += ", ";
    text += formats[i];
  }
  text += "; exporter plug-ins load with --plugins <folder>)";
  return {CliErrorKind::NoExportFormat, std::move(text)};
}

CliError CliError::failed(std::string message) {
  return {CliErrorKind::Failed, std::move(message)};
}

CliError CliError::io(std::error_code ec) {
  return {CliErrorKind::Io, system_error_text(ec)};
}

CliError CliError::json(std::string_view json_error) {
  return {CliErrorKind::Json, std::string(json_error)};
}

CliError CliError::over_budget(std::string_view details) {
  return {CliErrorKind::OverBudget, "over budget: " + std::string(details)};
}

CliError CliError::desktop_app_missing() {
  return {CliErrorKind::DesktopAppMissing,
          "--screenshot needs the Kestrova desktop app (`kestrova`) next to kestrova-cli; build "
          "it with `cmake --build build --target kestrova` and put it in the folder that holds "
          "kestrova-cli"};
}

CliError CliError::could_not_start(const std::filesystem::path& program, std::error_code ec) {
  return {CliErrorKind::CouldNotStart,
          "could not start " + path_display(program) + ": " + system_error_text(ec)};
}

}  // namespace kestrova
