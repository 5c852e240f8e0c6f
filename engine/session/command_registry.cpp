#include "engine/session/command_registry.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/command_ids.hpp"
#include "engine/commands/catalogue.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();

// FNV-1a: ids are short ASCII words, and the index never leaves the process,
// so a simple fixed hash spreads them well enough.
std::uint64_t id_hash(std::string_view id) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : id) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string_view template_anchor(std::string_view template_id) {
  if (template_id == cmd::file_save_as_template) return cmd::file_save_as;
  if (template_id == cmd::file_new_from_template) return cmd::file_new_sample;
  return cmd::doc_info;
}

// Where the table's rows come from: the registry's own groups and the
// families' lists, written in the catalogue files.
struct CatalogueRuns {
  std::vector<CommandSpec> first_group;
  std::vector<CommandSpec> templates;
  std::vector<std::vector<CommandSpec>> later_runs;
};

CatalogueRuns catalogue_runs() {
  CatalogueBuild build = build_catalogue();
  return {std::move(build.first_group), std::move(build.templates), std::move(build.later_runs)};
}

// The shared key lists of the text family's help texts.
constexpr std::string_view kCharacterKeys =
    "font?, size? (px), bold?, italic?, color?, letter_spacing?, "
    "shift?: normal|superscript|subscript, underline?, url? (\"\": none)";
constexpr std::string_view kParagraphKeys =
    "align?: left|center|right, indent? (px, first line), left_margin?, right_margin? (px), "
    "line_spacing? (px)";

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces)
    text.append(piece);
  return text;
}

struct TextHelpStore {
  std::string create;
  std::string edit;
  std::string style;
  std::string paragraph;
  TextParamsHelp views;

  TextHelpStore()
      : create(joined({"{text (may be empty for an input field), type?: static|dynamic|input, x?, "
                       "y? (top-left; default: centred), width?, ",
                       kCharacterKeys, ", ", kParagraphKeys,
                       ", runs?: [{chars, …character keys}] (styles of the text's characters in "
                       "order; unset keys take the style above), paragraphs?: [{…paragraph "
                       "keys}] (one per line of the text)} (ADR 0085)"})),
        edit(joined({"{text? (the runs follow the change: typed characters continue the style "
                     "before them), runs?, paragraphs? (as text.create: replace the styles), "
                     "width? (px, wraps; null: one line per paragraph), ",
                     kCharacterKeys, " (every character), ", kParagraphKeys,
                     " (every paragraph)} on the selected text"})),
        style(joined({"{start?, end? (characters; default: all), ", kCharacterKeys,
                      "} styles those characters of the selected text, splitting and joining "
                      "its runs (ADR 0085)"})),
        paragraph(joined({"{start?, end? (characters; default: all), ", kParagraphKeys,
                          "} sets the layout of the paragraphs those characters touch in the "
                          "selected text (ADR 0085)"})),
        views{create, edit, style, paragraph} {}

  // The views point into this object's own strings.
  TextHelpStore(const TextHelpStore&) = delete;
  TextHelpStore& operator=(const TextHelpStore&) = delete;
};

}  // namespace

std::optional<std::string_view> CommandIndex::fill(std::span<const CommandSpec> table) {
  records_.clear();
  records_.reserve(table.size());
  // At most half full, so probe runs stay short.
  const std::size_t slot_count = std::bit_ceil(std::max<std::size_t>(table.size() * 2, 8));
  slots_.assign(slot_count, kEmptySlot);
  const std::size_t mask = slot_count - 1;

  std::optional<std::string_view> repeated;
  for (const CommandSpec& spec : table) {
    std::size_t slot = static_cast<std::size_t>(id_hash(spec.id)) & mask;
    bool present = false;
    while (slots_[slot] != kEmptySlot) {
      if (records_[slots_[slot]].id == spec.id) {
        present = true;
        break;
      }
      slot = (slot + 1) & mask;
    }
    if (present) {
      if (!repeated) repeated = spec.id;
      continue;
    }
    slots_[slot] = static_cast<std::uint32_t>(records_.size());
    records_.push_back(spec);
  }
  return repeated;
}

std::expected<CommandIndex, std::string> CommandIndex::assemble(
    std::span<const CommandSpec> table) {
  CommandIndex index;
  if (const auto repeated = index.fill(table)) {
    return std::unexpected(joined({"command '", *repeated, "' is listed twice"}));
  }
  return index;
}

CommandIndex CommandIndex::assemble_keeping_first(std::span<const CommandSpec> table) {
  CommandIndex index;
  index.fill(table);
  return index;
}

std::optional<CommandSpec> CommandIndex::find(std::string_view id) const {
  if (records_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(id_hash(id)) & mask;
  while (slots_[slot] != kEmptySlot) {
    const CommandSpec& spec = records_[slots_[slot]];
    if (spec.id == id) return spec;
    slot = (slot + 1) & mask;
  }
  return std::nullopt;
}

void insert_template_commands(std::vector<CommandSpec>& first_group,
                              std::span<const CommandSpec> templates) {
  for (const CommandSpec& spec : templates) {
    const std::string_view anchor = template_anchor(spec.id);
    const auto at = std::find_if(first_group.begin(), first_group.end(),
                                 [&](const CommandSpec& s) { return s.id == anchor; });
    // Directly after the anchor, so two records on one anchor end up reversed.
    first_group.insert(at == first_group.end() ? at : std::next(at), spec);
  }
}

std::vector<CommandSpec> assemble_command_table(
    std::vector<CommandSpec> first_group, std::span<const CommandSpec> templates,
    std::span<const std::vector<CommandSpec>> later_runs) {
  insert_template_commands(first_group, templates);
  std::vector<CommandSpec> table = std::move(first_group);
  std::size_t total = table.size();
  for (const auto& run : later_runs)
    total += run.size();
  table.reserve(total);
  for (const auto& run : later_runs)
    table.insert(table.end(), run.begin(), run.end());
  return table;
}

std::vector<CommandSpec> build_command_table() {
  CatalogueRuns runs = catalogue_runs();
  return assemble_command_table(std::move(runs.first_group), runs.templates, runs.later_runs);
}

const CommandIndex& command_index() {
  // A function-local static: the first caller builds, concurrent ones wait.
  static const CommandIndex index = [] {
    const std::vector<CommandSpec> table = build_command_table();
    return CommandIndex::assemble_keeping_first(table);
  }();
  return index;
}

std::optional<CommandSpec> find_command(std::string_view id) {
  return command_index().find(id);
}

Json command_json(const CommandSpec& spec) {
  Json out = Json::object();
  out["available"] = spec.available;
  out["id"] = std::string(spec.id);
  out["label"] = std::string(spec.label);
  out["menu"] = std::string(spec.menu);
  out["mutates"] = spec.mutates;
  out["params"] = std::string(spec.params);
  out["shortcut"] = spec.shortcut ? Json(std::string(*spec.shortcut)) : Json(nullptr);
  return out;
}

const TextParamsHelp& text_params_help() {
  static const TextHelpStore store;
  return store.views;
}

}  // namespace kestrova
