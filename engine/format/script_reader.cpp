#include "engine/format/script_reader.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kActionExpecting = "internally tagged enum Action";

constexpr RecordSpec<PluginScript, 2> kPluginScriptSpec{
    "struct PluginScript",
    {{
        field<&PluginScript::id>("id", kRequired),
        field<&PluginScript::entry>("entry"),
    }},
};

constexpr RecordSpec<SourceScript, 2> kSourceScriptSpec{
    "struct SourceScript",
    {{
        field<&SourceScript::language, unit_enum<kScriptLanguageNames>>("language"),
        field<&SourceScript::text>("text"),
    }},
};

constexpr RecordSpec<EventHandler, 2> kEventHandlerSpec{
    "struct EventHandler",
    {{
        field<&EventHandler::event, unit_enum<kInstanceEventNames>>("event", kRequired),
        field<&EventHandler::actions, doc_read_action>("actions"),
    }},
};

// ---- Action kinds: each reads the members left once `op` is taken out.

FrameRef read_frame_ref(Cursor& c) {
  // A string is a label even when it holds digits.
  if (c.peek_kind() == ValueKind::string) return std::string(c.take_string());
  return doc_json_read_u32(c);
}

template <class A>
constexpr RecordSpec<A, 1> target_only(std::string_view expecting) {
  return {expecting, {{field<&A::target>("target")}}};
}

constexpr auto kStopSpec = target_only<StopAction>("struct variant Action::Stop");
constexpr auto kPlaySpec = target_only<PlayAction>("struct variant Action::Play");
constexpr auto kNextFrameSpec = target_only<NextFrameAction>("struct variant Action::NextFrame");
constexpr auto kPrevFrameSpec = target_only<PrevFrameAction>("struct variant Action::PrevFrame");

template <class A>
constexpr RecordSpec<A, 3> go_to(std::string_view expecting) {
  return {expecting,
          {{
              field<&A::target>("target"),
              field<&A::frame, read_frame_ref>("frame"),
              field<&A::scene>("scene"),
          }}};
}

constexpr auto kGotoAndPlaySpec = go_to<GotoAndPlayAction>("struct variant Action::GotoAndPlay");
constexpr auto kGotoAndStopSpec = go_to<GotoAndStopAction>("struct variant Action::GotoAndStop");

constexpr RecordSpec<TraceAction, 1> kTraceSpec{
    "struct variant Action::Trace",
    {{field<&TraceAction::message>("message")}},
};

constexpr RecordSpec<SetPropertyAction, 3> kSetPropertySpec{
    "struct variant Action::SetProperty",
    {{
        field<&SetPropertyAction::target>("target"),
        field<&SetPropertyAction::property, unit_enum<kSetPropertyNames>>("property", kRequired),
        field<&SetPropertyAction::value>("value", kRequired),
    }},
};

template <const auto& spec, class A>
Action read_kind(const Content& body) {
  Cursor c(body);
  A a;
  read_record<spec>(c, a);
  return a;
}

std::size_t op_of(const Content& tag) {
  if (tag.kind != Content::Kind::string) {
    throw FormatError{invalid_type(describe_content(tag), "variant identifier")};
  }
  for (std::size_t i = 0; i < kActionOpNames.size(); ++i) {
    if (same_key(kActionOpNames[i], tag.text)) return i;
  }
  throw FormatError{unknown_variant(tag.text, kActionOpNames)};
}

// One action from its buffered value; faults are thrown without a place.
Action action_from_content(Content value) {
  Content body;
  std::size_t op = 0;
  if (value.kind == Content::Kind::map) {
    body.kind = Content::Kind::map;
    const Content* tag = nullptr;
    for (ContentEntry& entry : value.map) {
      if (entry.key != "op") {
        body.map.push_back(std::move(entry));
        continue;
      }
      if (tag) throw FormatError{duplicate_field("op")};
      tag = &entry.value;
    }
    if (!tag) throw FormatError{missing_field("op")};
    op = op_of(*tag);
  } else if (value.kind == Content::Kind::seq) {
    if (value.seq.empty()) throw FormatError{missing_field("op")};
    op = op_of(value.seq[0]);
    body.kind = Content::Kind::seq;
    for (std::size_t i = 1; i < value.seq.size(); ++i)
      body.seq.push_back(std::move(value.seq[i]));
  } else {
    throw FormatError{invalid_type(describe_content(value), kActionExpecting)};
  }
  switch (op) {
    case 0:
      return read_kind<kStopSpec, StopAction>(body);
    case 1:
      return read_kind<kPlaySpec, PlayAction>(body);
    case 2:
      return read_kind<kGotoAndPlaySpec, GotoAndPlayAction>(body);
    case 3:
      return read_kind<kGotoAndStopSpec, GotoAndStopAction>(body);
    case 4:
      return read_kind<kNextFrameSpec, NextFrameAction>(body);
    case 5:
      return read_kind<kPrevFrameSpec, PrevFrameAction>(body);
    case 6:
    case 7:
      // Other members of an object are ignored; an array holds the name alone.
      if (body.kind == Content::Kind::seq && !body.seq.empty()) {
        throw FormatError{invalid_length(body.seq.size(), "0 elements in sequence")};
      }
      if (op == 6) return NextSceneAction{};
      return PrevSceneAction{};
    case 8:
      return read_kind<kTraceSpec, TraceAction>(body);
    default:
      return read_kind<kSetPropertySpec, SetPropertyAction>(body);
  }
}

std::vector<Action> read_action_list(Cursor& c) {
  std::vector<Action> actions;
  read_list(c, [&](Cursor& c2) {
    Content value = c2.take_content();
    try {
      actions.push_back(action_from_content(std::move(value)));
    } catch (FormatError& e) {
      // Placed where the outer reading stands, just after the action.
      c2.fail(std::move(e.message));
    }
  });
  return actions;
}

}  // namespace

void doc_read_frame_script(Cursor& c, std::optional<FrameScript>& out) {
  out.reset();
  if (c.take_null()) return;
  const VariantTag tag = c.open_variant(kFrameScriptNames);
  if (!tag.with_value) c.fail("invalid type: unit variant, expected newtype variant");
  switch (tag.index) {
    case 0:
      out.emplace(std::in_place_index<0>, doc_read_action(c));
      break;
    case 1: {
      PluginScript p;
      read_record<kPluginScriptSpec>(c, p);
      out.emplace(std::in_place_index<1>, std::move(p));
      break;
    }
    default: {
      Shared<SourceScript> s = Shared<SourceScript>::make();
      read_record<kSourceScriptSpec>(c, s.make_mut());
      out.emplace(std::in_place_index<2>, std::move(s));
      break;
    }
  }
  c.close_variant(tag);
}

std::vector<Action> doc_read_action(Cursor& c) {
  return read_action_list(c);
}

std::vector<EventHandler> doc_read_event_handlers(Cursor& c) {
  return read_record_list<kEventHandlerSpec>(c);
}

std::expected<Action, std::string> action_from_json(const Json& value) {
  auto read =
      read_json_value(value, [](Cursor& c) { return action_from_content(c.take_content()); });
  if (!read) return std::unexpected(std::move(read.error().message));
  return std::move(*read);
}

std::expected<std::vector<Action>, std::string> action_list_from_json(const Json& value) {
  auto read = read_json_value(value, read_action_list);
  if (!read) return std::unexpected(std::move(read.error().message));
  return std::move(*read);
}

}  // namespace kestrova
