#pragma once
// The error of kestrova-cli's subcommands: 28 kinds in a fixed order, each
// with its own text. Kinds before PathNotUnicode are usage errors (exit
// status 2); the rest are failures (exit status 1).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrova {

enum class CliErrorKind : std::uint8_t {
  LaunchProfileRefused,      // 0
  Usage,                     // 1
  AutomationRoot,            // 2
  OptionsNotObject,          // 3
  GuideSearchNeedsWords,     // 4
  BenchCheckNeedsRelease,    // 5
  BridgeNotBuilt,            // 6
  BridgeArgument,            // 7
  WouldReplaceDocument,      // 8
  OptionNotUsedByFormat,     // 9
  InPlaceMisused,            // 10
  PathNotUnicode,            // 11
  CommandFailed,             // 12
  ScriptStep,                // 13
  StepMissingCmd,            // 14
  FileCommandFailed,         // 15
  FileIo,                    // 16: a file's path with a system error
  ScriptOrSavedCommandJson,  // 17
  ScriptJson,                // 18
  LegacyDocument,            // 19
  NotLegacyDocument,         // 20
  NoExportFormat,            // 21
  Failed,                    // 22
  Io,                        // 23: a system error alone (the standard streams)
  Json,                      // 24
  OverBudget,                // 25
  DesktopAppMissing,         // 26
  CouldNotStart,             // 27
};

// "<system message> (os error N)".
std::string system_error_text(std::error_code ec);

// A path as text: any part that is not valid UTF-8 shows as U+FFFD.
std::string path_display(const std::filesystem::path& path);

// Payloads are rendered when the error is made, so the error stays a small
// copyable value whatever the payload types were. Command errors, JSON errors
// and legacy-document errors arrive as their texts.
class CliError {
 public:
  static CliError launch_profile_refused(std::string_view argument);
  static CliError usage(std::string message);
  // `which` is "read" or "write"; `root` as typed.
  static CliError automation_root(std::string_view which, const std::filesystem::path& root,
                                  std::error_code ec);
  static CliError options_not_object();
  static CliError guide_search_needs_words();
  static CliError bench_check_needs_release();
  static CliError bridge_not_built();
  static CliError bridge_argument(std::string_view value, std::string_view reason);
  // `option` is "--save" or "--out"; the hint is set for the --save of run and exec.
  static CliError would_replace_document(std::string_view option, const std::filesystem::path& path,
                                         bool in_place_hint);
  static CliError option_not_used_by_format(std::string_view option, std::string_view format);
  static CliError in_place_misused();
  static CliError path_not_unicode(const std::filesystem::path& path);
  static CliError command_failed(std::string_view command, std::string_view command_error);
  // `step` counts from 1.
  static CliError script_step(std::uint64_t step, CliError inner);
  static CliError step_missing_cmd(std::uint64_t step);
  static CliError file_command_failed(const std::filesystem::path& path,
                                      std::string_view command_error);
  static CliError file_io(const std::filesystem::path& path, std::error_code ec);
  // A file refused before it was read (not a regular file, too large).
  static CliError file_refused(const std::filesystem::path& path, std::string_view reason);
  static CliError script_or_saved_command_json(const std::filesystem::path& path,
                                               std::string_view json_error);
  static CliError script_json(const std::filesystem::path& path, std::string_view json_error);
  static CliError legacy_document(const std::filesystem::path& path, std::string_view legacy_error);
  static CliError not_legacy_document(const std::filesystem::path& path);
  static CliError no_export_format(std::string_view format, std::span<const std::string> formats);
  static CliError failed(std::string message);
  static CliError io(std::error_code ec);
  static CliError json(std::string_view json_error);
  static CliError over_budget(std::string_view details);
  static CliError desktop_app_missing();
  static CliError could_not_start(const std::filesystem::path& program, std::error_code ec);

  CliErrorKind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  // The wrapped error of ScriptStep; null for every other kind.
  const CliError* inner() const { return inner_.get(); }
  bool is_usage() const { return kind_ < CliErrorKind::PathNotUnicode; }
  int exit_status() const { return is_usage() ? 2 : 1; }

 private:
  CliError(CliErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  CliErrorKind kind_;
  std::string text_;
  std::shared_ptr<const CliError> inner_;
};

}  // namespace kestrova
