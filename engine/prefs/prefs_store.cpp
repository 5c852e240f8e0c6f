#include "engine/prefs/prefs_store.hpp"

#include <cstdlib>

#include "base/utf8.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/prefs/prefs_reader.hpp"
#include "engine/prefs/prefs_writer.hpp"
#include "engine/prefs/sanitize_prefs.hpp"
#include "engine/services/file_layer.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// Why the text cannot be used, or none with the record in `out`.
std::optional<std::string> refusal(const BoundedFile& file, Prefs& out) {
  if (file.too_long) {
    return "it is larger than " + std::to_string(kPrefsReadCap >> 20) + " MiB";
  }
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  if (!utf8_is_valid(text)) return "it is not UTF-8 text";
  auto read = read_prefs_text(text);
  if (!read) return read.error().text();
  out = std::move(*read);
  return std::nullopt;
}

std::string keep_aside(const fs::path& file, const std::string& why) {
  const fs::path aside = file.parent_path() / kUnreadablePrefsFileName;
  const auto moved = vfs_rename(file, aside);
  std::string note = "prefs.json could not be read (" + why + "); ";
  if (moved) return note + "kept as prefs.json.unreadable; using the defaults";
  return note + "it could not be kept aside (" + moved.error().message + "); using the defaults";
}

}  // namespace

std::optional<fs::path> settings_dir() {
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    return fs::path(*xdg) / "kestrova";
  }
  if (auto home = env("HOME"); home && fs::path(*home).is_absolute()) {
    return fs::path(*home) / ".config" / "kestrova";
  }
  return std::nullopt;
}

LoadedPrefs load_prefs(const std::optional<fs::path>& folder, std::span<const KeymapEntry> table) {
  LoadedPrefs out{prefs_default(), std::nullopt};
  if (!folder) return out;
  const fs::path file = *folder / kPrefsFileName;
  auto bytes = vfs_read_bounded(file, kPrefsReadCap);
  if (!bytes) return out;  // missing or unreadable: nothing to keep aside
  Prefs read = prefs_default();
  if (std::optional<std::string> why = refusal(*bytes, read)) {
    out.note = keep_aside(file, *why);
  } else {
    out.prefs = std::move(read);
  }
  out.prefs = sanitize_prefs(std::move(out.prefs), table);
  return out;
}

std::optional<std::string> save_prefs(const std::optional<fs::path>& folder, const Prefs& prefs) {
  auto text = write_prefs_text(sanitize_prefs_values(prefs));
  if (!text) return text.error();
  if (!folder) return std::string("no settings folder on this system");
  if (auto made = vfs_create_private_dir_all(*folder); !made) return made.error().message;
  const auto* data = reinterpret_cast<const std::uint8_t*>(text->data());
  auto written = vfs_write_replace(*folder / kPrefsFileName, {data, text->size()});
  if (!written) return written.error().message;
  return std::nullopt;
}

std::string save_failure_message(std::string_view error) {
  return "Could not save preferences: " + std::string(error);
}

std::optional<std::string> save_prefs_or_notify(const Prefs& in_force,
                                                const std::optional<fs::path>& folder,
                                                bool screenshot_running) {
  if (screenshot_running) return std::nullopt;
  if (auto error = save_prefs(folder, in_force)) return save_failure_message(*error);
  return std::nullopt;
}

PrefsUpdate update_prefs(Prefs& in_force, Prefs changed, std::span<const KeymapEntry> table,
                         const std::optional<fs::path>& folder, bool screenshot_running) {
  PrefsUpdate out;
  changed = sanitize_prefs(std::move(changed), table);
  if (changed == in_force) return out;
  in_force = std::move(changed);
  out.changed = true;
  out.failure = save_prefs_or_notify(in_force, folder, screenshot_running);
  return out;
}

}  // namespace kestrova
