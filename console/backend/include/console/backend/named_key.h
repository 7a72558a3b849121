#pragma once

#include <cstddef>
#include <variant>

namespace addressbook {

// A key without a character that a terminal reports, by name, independent of any terminal.
// F1 to F12 come first and in order: function_key and the tables of the function keys
// count on it.
enum class NamedKey {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  page_up,
  left,
  right,
  end,
  down,
  page_down,
  insert,
  del,
  backspace,
  enter,
  other,
  horizontal_tab,
  escape,
};

inline constexpr int kFunctionKeys = 12;
static_assert(static_cast<int>(NamedKey::f1) == 0);
static_assert(static_cast<int>(NamedKey::f10) == 9);
static_assert(static_cast<int>(NamedKey::f12) == kFunctionKeys - 1);

// F1 to F12 by number, 1 to 12.
constexpr NamedKey function_key(int number) {
  return static_cast<NamedKey>(number - 1);
}

// The number of a function key, 1 to 12; 0 for any other key.
constexpr int function_key_number(NamedKey key) {
  const int index = static_cast<int>(key);
  return index < kFunctionKeys ? index + 1 : 0;
}

// Modifier keys held with a key, as bits: the xterm modifier parameter less one.
using Modifiers = unsigned;
inline constexpr Modifiers kShift = 1;
inline constexpr Modifiers kAlt = 2;
inline constexpr Modifiers kControl = 4;
inline constexpr Modifiers kMeta = 8;  // taken as Alt, as terminals send it for the Alt key

// A key as a terminal reported it: a named key or a character, with the modifiers held.
struct TerminalKey {
  std::variant<NamedKey, char32_t> key;
  Modifiers modifiers = 0;

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

}  // namespace addressbook
