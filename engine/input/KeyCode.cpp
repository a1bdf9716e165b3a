/*
 * Translates between key codes and their names in both directions. A single table is built on
 * first use from a fixed list plus loops for the regular families, and is constant afterwards.
 * KeyCodeFromName searches its hash map, while KeyCodeName indexes its vector by code. Both
 * directions are filled by the same Add, where the order of calls decides which name a code
 * reports.
 */
#include "engine/input/KeyCode.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct Named {
  const char* name;
  KeyCode code;
};

// Every fixed name; digits, letters, keypad digits, F keys, mouse and joystick buttons are
// generated below. Later entries with the same code are aliases for parsing only.
constexpr Named kFixed[] = {
    {"None", KeyCode::None},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Clear", KeyCode::Clear},
    {"Return", KeyCode::Return},
    {"Pause", KeyCode::Pause},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Exclaim", KeyCode::Exclaim},
    {"DoubleQuote", KeyCode::DoubleQuote},
    {"Hash", KeyCode::Hash},
    {"Dollar", KeyCode::Dollar},
    {"Percent", KeyCode::Percent},
    {"Ampersand", KeyCode::Ampersand},
    {"Quote", KeyCode::Quote},
    {"LeftParen", KeyCode::LeftParen},
    {"RightParen", KeyCode::RightParen},
    {"Asterisk", KeyCode::Asterisk},
    {"Plus", KeyCode::Plus},
    {"Comma", KeyCode::Comma},
    {"Minus", KeyCode::Minus},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"Colon", KeyCode::Colon},
    {"Semicolon", KeyCode::Semicolon},
    {"Less", KeyCode::Less},
    {"Equals", KeyCode::Equals},
    {"Greater", KeyCode::Greater},
    {"Question", KeyCode::Question},
    {"At", KeyCode::At},
    {"LeftBracket", KeyCode::LeftBracket},
    {"Backslash", KeyCode::Backslash},
    {"RightBracket", KeyCode::RightBracket},
    {"Caret", KeyCode::Caret},
    {"Underscore", KeyCode::Underscore},
    {"BackQuote", KeyCode::BackQuote},
    {"LeftCurlyBracket", KeyCode::LeftCurlyBracket},
    {"Pipe", KeyCode::Pipe},
    {"RightCurlyBracket", KeyCode::RightCurlyBracket},
    {"Tilde", KeyCode::Tilde},
    {"Delete", KeyCode::Delete},
    {"KeypadPeriod", KeyCode::KeypadPeriod},
    {"KeypadDivide", KeyCode::KeypadDivide},
    {"KeypadMultiply", KeyCode::KeypadMultiply},
    {"KeypadMinus", KeyCode::KeypadMinus},
    {"KeypadPlus", KeyCode::KeypadPlus},
    {"KeypadEnter", KeyCode::KeypadEnter},
    {"KeypadEquals", KeyCode::KeypadEquals},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"Numlock", KeyCode::Numlock},
    {"CapsLock", KeyCode::CapsLock},
    {"ScrollLock", KeyCode::ScrollLock},
    {"RightShift", KeyCode::RightShift},
    {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightCommand", KeyCode::RightCommand},
    {"LeftCommand", KeyCode::LeftCommand},
    {"LeftWindows", KeyCode::LeftWindows},
    {"RightWindows", KeyCode::RightWindows},
    {"AltGr", KeyCode::AltGr},
    {"Help", KeyCode::Help},
    {"Print", KeyCode::Print},
    {"SysReq", KeyCode::SysReq},
    {"Break", KeyCode::Break},
    {"Menu", KeyCode::Menu},
    {"RightApple", KeyCode::RightCommand},
    {"LeftApple", KeyCode::LeftCommand},
};

// The is_transparent tag, together with std::equal_to<>, lets the map be searched with a
// string_view although its keys are std::string.
struct NameHash {
  using is_transparent = void;
  // The standard guarantees that a string and a string_view with the same characters hash alike,
  // so stored keys and searched views meet in the same bucket.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct Table {
  std::vector<std::string> names;                                             // by code; "" when unnamed
  std::unordered_map<std::string, KeyCode, NameHash, std::equal_to<>> codes;  // every name and alias
  // The first name added for a code becomes its display name; later ones can only be parsed.
  // "RightCommand" comes before "RightApple", so both parse to the same code but that code prints
  // as "RightCommand". The code indexes names unchecked and must lie in 0..kKeyCodeCount-1.
  void Add(std::string name, int code) {
    if (names[size_t(code)].empty()) names[size_t(code)] = name;
    // Must follow the line above, which still copies from name; this one moves it away. emplace
    // keeps the existing entry if the name is already there.
    codes.emplace(std::move(name), KeyCode(code));
  }
  // names gets its full size before the body runs, because Add indexes it directly.
  Table() : names(size_t(kKeyCodeCount)) {
    for (const Named& n : kFixed) Add(n.name, int(n.code));
    // This loop and the ones below rely on each family having consecutive codes: i = 3 gives
    // "Alpha3" at Alpha0 + 3.
    for (int i = 0; i < 10; ++i) {
      Add("Alpha" + std::to_string(i), int(KeyCode::Alpha0) + i);
      Add("Keypad" + std::to_string(i), int(KeyCode::Keypad0) + i);
    }
    for (int i = 0; i < 26; ++i) Add(std::string(1, char('A' + i)), int(KeyCode::A) + i);
    // Names count from 1 but offsets from 0: i = 0 is "F1", i = 14 is "F15".
    for (int i = 0; i < 15; ++i) Add("F" + std::to_string(i + 1), int(KeyCode::F1) + i);
    for (int i = 0; i < 7; ++i) Add("Mouse" + std::to_string(i), int(KeyCode::Mouse0) + i);
    for (int b = 0; b < kJoystickButtons; ++b) {
      Add("JoystickButton" + std::to_string(b), int(JoystickButton(b)));
      // Pads are numbered from 0 in code and from 1 in names, so b = 2 on pad 0 becomes
      // "Joystick1Button2".
      for (int pad = 0; pad < 4; ++pad)
        Add("Joystick" + std::to_string(pad + 1) + "Button" + std::to_string(b), int(JoystickButton(b, pad)));
    }
  }
};

// A function-local static is built once, on the first call, even if several threads or other
// static initialisers get here first.
const Table& T() {
  static const Table t;
  return t;
}

}  // namespace

// The match is exact and case-sensitive. On failure out keeps its old value, so a caller can
// preset a fallback.
bool KeyCodeFromName(std::string_view name, KeyCode& out) {
  const Table& t = T();
  auto it = t.codes.find(name);  // heterogeneous: no string is built
  if (it == t.codes.end()) return false;
  out = it->second;
  return true;
}

// The view points into the table and stays valid until the program shuts down. It is empty both
// for a code out of range and for one in range without a name.
std::string_view KeyCodeName(KeyCode key) {
  int k = int(key);
  if (k < 0 || k >= kKeyCodeCount) return {};
  return T().names[size_t(k)];
}

}  // namespace engine
