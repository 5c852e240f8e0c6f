#pragma once
// The one list of engine commands, the id index every runner looks commands
// up in, and the JSON form the command listings show.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "engine/services/path_param.hpp"

namespace kestrova {

// The session a handler works on; defined with the session record.
struct Engine;
struct CommandContext;  // engine/session/command_context.hpp
struct CommandOutcome;
struct Confirmation;  // engine/session/confirm_policy.hpp

// A plain function, never a closure: records stay trivially copyable and the
// registry can be built on any thread. The parameter map is read-only.
using CommandHandler = CommandExpected<CommandOutcome> (*)(CommandContext& run);

// The question a command asks before it runs, if any, for these parameters.
// Never fails: parameters that name nothing give none, and the handler
// reports them when it runs.
using ConfirmRule = std::optional<Confirmation> (*)(const Engine& engine, const Json& params);

// What a pending "Select Parts" cut does when this command runs while a
// piece is selected.
enum class PartCutRule : std::uint8_t {
  Keeps = 0,            // the cut stays open
  Ends = 1,             // the command turns away from the cut (files, undo, redo)
  KeepsWhenAdding = 2,  // stays only when the command adds to the selection
};

// One command. Every text is a view of constant text (or of the once-built
// help texts), so copying a record copies no text.
struct CommandSpec {
  std::string_view id;      // "family.verb", unique in the table, matched byte for byte
  std::string_view label;   // title in menus, lists and history steps; never empty
  std::string_view menu;    // "Top" or "Top/Sub"; empty when in no menu
  std::string_view params;  // parameter help text, e.g. "{path?, confirm?}"
  CommandHandler handler = nullptr;
  std::optional<std::string_view> shortcut;  // default key chord, e.g. "Ctrl+Shift+S"
  bool mutates = false;                      // true: the dispatcher runs it as one undo step
  // Changes the timeline, so it is refused while a group is open (a group
  // has one layer and one frame).
  bool timeline_edit = false;
  // False while the family is not built: the handler is the shared
  // "not available yet" refusal.
  bool available = true;
  PartCutRule part_cut = PartCutRule::Keeps;
  ConfirmRule confirm = nullptr;  // none: never asks
  PathParams paths{};             // checked against the access policy before the run

  friend bool operator==(const CommandSpec&, const CommandSpec&) = default;
};

// Lookup by id. Keys are the records' own id views, so the texts a table's
// records point at must outlive the index; lookups do not allocate.
class CommandIndex {
 public:
  CommandIndex() = default;

  // Refuses a table that lists one id twice, naming it:
  // "command 'x.y' is listed twice".
  static std::expected<CommandIndex, std::string> assemble(std::span<const CommandSpec> table);
  // The process-wide form: for a repeated id the first record stays.
  static CommandIndex assemble_keeping_first(std::span<const CommandSpec> table);

  // A copy of the record whose id equals `id` byte for byte.
  std::optional<CommandSpec> find(std::string_view id) const;
  std::size_t size() const { return records_.size(); }

 private:
  // Enters each record under its id; answers the first repeated id, if any.
  std::optional<std::string_view> fill(std::span<const CommandSpec> table);

  std::vector<CommandSpec> records_;  // first record of each id, table order
  std::vector<std::uint32_t> slots_;  // open addressing into records_; kEmptySlot when free
};

// Puts the template family's records into the registry's first group, each
// directly after its anchor: `file.save_as_template` after `file.save_as`,
// `file.new_from_template` after `file.new_sample`, any other after
// `doc.info`; a missing anchor puts the record at the end of the group.
void insert_template_commands(std::vector<CommandSpec>& first_group,
                              std::span<const CommandSpec> templates);

// The whole table in order: the first group with the template records in it,
// then every later run appended as it is.
std::vector<CommandSpec> assemble_command_table(
    std::vector<CommandSpec> first_group, std::span<const CommandSpec> templates,
    std::span<const std::vector<CommandSpec>> later_runs);

// A fresh list of every command in table order, owned by the caller.
std::vector<CommandSpec> build_command_table();

// The index over `build_command_table`, built once per process on first use
// (concurrent first callers wait) and read-only afterwards.
const CommandIndex& command_index();

// The record of the command named `id`, or none (also for other casing,
// surrounding blanks or the empty text).
std::optional<CommandSpec> find_command(std::string_view id);

// {"available", "id", "label", "menu", "mutates", "params", "shortcut"};
// `shortcut` is null when the command has none. The handler is not shown.
Json command_json(const CommandSpec& spec);

// The help texts of `text.create`, `text.edit`, `text.style` and
// `text.paragraph`, joined once per process from the shared character and
// paragraph key lists and kept for the process's life.
struct TextParamsHelp {
  std::string_view create;
  std::string_view edit;
  std::string_view style;
  std::string_view paragraph;
};
const TextParamsHelp& text_params_help();

}  // namespace kestrova
