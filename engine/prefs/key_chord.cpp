#include "engine/prefs/key_chord.hpp"

#include <array>
#include <vector>

namespace kestrova {
namespace {

// Canonical names, in the key enumeration's order.
constexpr std::string_view kKeyNames[] = {
    "Down",
    "Left",
    "Right",
    "Up",
    "Escape",
    "Tab",
    "Backspace",
    "Enter",
    "Space",
    "Insert",
    "Delete",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Copy",
    "Cut",
    "Paste",
    "Colon",
    ",",
    "Backslash",
    "Slash",
    "Pipe",
    "Questionmark",
    "Exclamationmark",
    "[",
    "]",
    "OpenCurlyBracket",
    "CloseCurlyBracket",
    "Backtick",
    "-",
    ".",
    "Plus",
    "=",
    ";",
    "'",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "F13",
    "F14",
    "F15",
    "F16",
    "F17",
    "F18",
    "F19",
    "F20",
    "F21",
    "F22",
    "F23",
    "F24",
    "F25",
    "F26",
    "F27",
    "F28",
    "F29",
    "F30",
    "F31",
    "F32",
    "F33",
    "F34",
    "F35",
    "BrowserBack",
    "BrowserForward",
    "BrowserRefresh",
    "BrowserSearch",
    "BrowserHome",
    "BrowserFavorites",
    "BrowserStop",
    "MediaPlayPause",
    "MediaTrackNext",
    "MediaTrackPrevious",
    "MediaStop",
    "AudioVolumeMute",
    "AudioVolumeDown",
    "AudioVolumeUp",
    "LaunchMail",
    "LaunchApp1",
    "LaunchApp2",
    "ShiftLeft",
    "ShiftRight",
    "ControlLeft",
    "ControlRight",
    "AltLeft",
    "AltRight",
    "SuperLeft",
    "SuperRight",
    "IntlBackslash",
    "CapsLock",
    "NumLock",
    "ScrollLock",
    "PrintScreen",
    "Pause",
    "Menu",
    "Fn",
    "Eject",
    "Help",
    "Power",
    "Sleep",
    "Clear",
};
constexpr std::size_t kKeyCount = std::size(kKeyNames);
static_assert(kKeyCount == 145);

constexpr std::size_t index_of(std::string_view name) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (kKeyNames[i] == name) return i;
  }
  return kKeyCount;
}

struct Alias {
  std::string_view name;
  std::string_view canonical;
};
// Other spellings that key-name tables commonly use.
constexpr Alias kAliases[] = {
    {"Comma", ","},
    {"OpenBracket", "["},
    {"CloseBracket", "]"},
    {"Minus", "-"},
    {"Period", "."},
    {"Equals", "="},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Esc", "Escape"},
    {"Return", "Enter"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"⏷", "Down"},
    {"⏴", "Left"},
    {"⏵", "Right"},
    {"⏶", "Up"},
    {"NumpadAdd", "Plus"},
    {"NumpadSubtract", "-"},
    {"NumpadEnter", "Enter"},
    {"Backquote", "Backtick"},
    {"Grave", "Backtick"},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Equal", "="},
    {"Apps", "Menu"},
    {"ContextMenu", "Menu"},
    {"FnLock", "Fn"},
    {"MetaLeft", "SuperLeft"},
    {"MetaRight", "SuperRight"},
    {"OSLeft", "SuperLeft"},
    {"OSRight", "SuperRight"},
    {" ", "Space"},
    {"!", "Exclamationmark"},
    {"/", "Slash"},
    {":", "Colon"},
    {"?", "Questionmark"},
    {"\\", "Backslash"},
    {"`", "Backtick"},
    {"{", "OpenCurlyBracket"},
    {"|", "Pipe"},
    {"}", "CloseCurlyBracket"},
};

struct Reserved {
  std::string_view text;
  std::string_view purpose;
};
constexpr Reserved kReservedKeys[] = {
    {"Ctrl+K", "the command palette"},
    {"Ctrl+Shift+P", "the command palette"},
    {"F1", "help for what you are pointing at"},
    {"Ctrl+Alt+Shift+K", "the shortcut editor"},
    {"Ctrl+U", "Preferences"},
    {"Ctrl+,", "Preferences"},
    {"Ctrl+Q", "quitting"},
    {"Enter", "play / stop"},
    {"Escape", "cancelling"},
    {"Space", "panning with any tool"},
    {"Tab", "moving between fields"},
};

// "KeyA".."KeyZ", "Digit0".."Digit9", "Numpad0".."Numpad9" and lower-case
// letters name the letter and digit keys.
std::optional<Key> patterned_key(std::string_view name) {
  const auto single = [](std::string_view rest, char lo, char hi) -> std::optional<Key> {
    if (rest.size() != 1 || rest[0] < lo || rest[0] > hi) return std::nullopt;
    return static_cast<Key>(index_of(rest));
  };
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    const char upper[1] = {static_cast<char>(name[0] - 'a' + 'A')};
    return static_cast<Key>(index_of(std::string_view(upper, 1)));
  }
  if (name.starts_with("Key")) return single(name.substr(3), 'A', 'Z');
  if (name.starts_with("Digit")) return single(name.substr(5), '0', '9');
  if (name.starts_with("Numpad")) return single(name.substr(6), '0', '9');
  return std::nullopt;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  if (const std::size_t i = index_of(name); i < kKeyCount) return static_cast<Key>(i);
  for (const Alias& a : kAliases) {
    if (a.name == name) return static_cast<Key>(index_of(a.canonical));
  }
  return patterned_key(name);
}

std::string_view key_name(Key key) {
  return key < kKeyCount ? kKeyNames[key] : std::string_view();
}

std::optional<KeyChord> parse_key_chord(std::string_view text) {
  KeyChord chord;
  bool have_key = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    const std::string_view part = text.substr(start, plus - start);
    if (part == "Ctrl") {
      chord.ctrl = true;
    } else if (part == "Alt") {
      chord.alt = true;
    } else if (part == "Shift") {
      chord.shift = true;
    } else {
      const std::optional<Key> key = part.empty() ? std::nullopt : key_from_name(part);
      if (!key || have_key) return std::nullopt;
      chord.key = *key;
      have_key = true;
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (!have_key) return std::nullopt;
  return chord;
}

std::string key_chord_text(const KeyChord& chord) {
  std::string out;
  if (chord.ctrl) out += "Ctrl+";
  if (chord.alt) out += "Alt+";
  if (chord.shift) out += "Shift+";
  out += key_name(chord.key);
  return out;
}

std::optional<std::string> normalize_key_text(std::string_view text) {
  const std::optional<KeyChord> chord = parse_key_chord(text);
  if (!chord) return std::nullopt;
  return key_chord_text(*chord);
}

std::optional<std::string_view> reserved_key_purpose(std::string_view text) {
  const std::optional<std::string> normal = normalize_key_text(text);
  if (!normal) return std::nullopt;
  for (const Reserved& r : kReservedKeys) {
    if (normalize_key_text(r.text) == normal) return r.purpose;
  }
  return std::nullopt;
}

}  // namespace kestrova
