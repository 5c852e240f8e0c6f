#include "cli/studio_handoff.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/utf8.hpp"

extern char** environ;

namespace kestrova {
namespace {

bool is_option_or_assignment(std::string_view arg, std::string_view option) {
  if (!arg.starts_with(option)) return false;
  return arg.size() == option.size() || arg[option.size()] == '=';
}

std::error_code errno_code(int e) {
  return {e, std::generic_category()};
}

}  // namespace

std::optional<std::string> refuse_launch_profile(std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (!utf8_is_valid(arg)) continue;
    if (is_option_or_assignment(arg, "--launch-profile") ||
        is_option_or_assignment(arg, "--profile-root")) {
      return arg;
    }
  }
  return std::nullopt;
}

bool wants_screenshot(std::span<const std::string> args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& arg) { return arg == "--screenshot"; });
}

std::optional<std::filesystem::path> own_program_folder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !self.has_parent_path()) return std::nullopt;
  return self.parent_path();
}

std::expected<int, CliError> forward_screenshot(
    std::span<const std::string> args, const std::optional<std::filesystem::path>& folder) {
  if (!folder) return std::unexpected(CliError::desktop_app_missing());
  const std::filesystem::path studio = *folder / "kestrova";
  std::error_code ec;
  // Any kind of entry counts as there: one that cannot be run is reported
  // by the start itself.
  if (std::filesystem::symlink_status(studio, ec).type() == std::filesystem::file_type::not_found)
    return std::unexpected(CliError::desktop_app_missing());

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  std::string program = studio.native();
  argv.push_back(program.data());
  std::vector<std::string> copies(args.begin(), args.end());
  for (std::string& arg : copies)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  // kestrova-cli ignores SIGPIPE for its own writes; the studio starts with
  // the default disposition, as if it had been started directly.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return std::unexpected(CliError::could_not_start(studio, errno_code(spawned)));

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return std::unexpected(CliError::could_not_start(studio, errno_code(errno)));
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace kestrova
