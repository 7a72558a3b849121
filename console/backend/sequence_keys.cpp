#include "console/backend/sequence_keys.h"

#include <array>
#include <cstddef>

#include "text/utf8.h"

namespace addressbook {

namespace {

using Key = std::optional<TerminalKey>;

Key named(NamedKey key, Modifiers modifiers) {
  return TerminalKey{key, modifiers};
}

// The numbers of a control sequence's parameters; a missing one is 0. Only the first part
// of a parameter counts; kitty's second part (the shifted key) is kept apart.
struct Parameters {
  std::array<unsigned, 4> values{};
  std::size_t count = 0;
  unsigned shifted_key = 0;
  bool usable = true;  // false for private parameters, intermediates, absurd numbers

  unsigned at(std::size_t index) const { return index < count ? values[index] : 0; }
  // The xterm modifier parameter: 1 plus the bits of the modifiers.
  Modifiers modifiers(std::size_t index) const {
    const unsigned value = at(index);
    return value >= 2 ? (value - 1) & (kShift | kAlt | kControl | kMeta) : 0;
  }
};

Parameters parameters_of(std::string_view text) {
  Parameters parameters;
  if (!text.empty() && text.front() >= '<' && text.front() <= '?') parameters.usable = false;
  std::size_t index = 0;
  std::size_t part = 0;
  parameters.count = text.empty() ? 0 : 1;
  for (const char character : text) {
    if (character == ';') {
      ++index;
      part = 0;
      if (index < parameters.values.size()) parameters.count = index + 1;
      continue;
    }
    if (character == ':') {
      ++part;
      continue;
    }
    if (character < '0' || character > '9') {
      parameters.usable = false;
      continue;
    }
    const auto digit = static_cast<unsigned>(character - '0');
    unsigned* target = nullptr;
    if (part == 0 && index < parameters.values.size()) target = &parameters.values[index];
    if (part == 1 && index == 0) target = &parameters.shifted_key;
    if (target == nullptr) continue;
    if (*target > 0x10FFFF) {
      parameters.usable = false;
      continue;
    }
    *target = *target * 10 + digit;
  }
  return parameters;
}

// The key behind the number of a "CSI n ~" sequence (vt220, xterm, rxvt, the linux console)
// and the modifiers the number itself implies.
struct NumberedKey {
  unsigned number;
  NamedKey key;
  Modifiers modifiers;
};
constexpr std::array<NumberedKey, 28> kNumberedKeys = {{
    {1, NamedKey::home, 0},
    {2, NamedKey::insert, 0},
    {3, NamedKey::del, 0},
    {4, NamedKey::end, 0},
    {5, NamedKey::page_up, 0},
    {6, NamedKey::page_down, 0},
    {7, NamedKey::home, 0},
    {8, NamedKey::end, 0},
    {11, NamedKey::f1, 0},
    {12, NamedKey::f2, 0},
    {13, NamedKey::f3, 0},
    {14, NamedKey::f4, 0},
    {15, NamedKey::f5, 0},
    {17, NamedKey::f6, 0},
    {18, NamedKey::f7, 0},
    {19, NamedKey::f8, 0},
    {20, NamedKey::f9, 0},
    {21, NamedKey::f10, 0},
    {23, NamedKey::f11, 0},
    {24, NamedKey::f12, 0},
    // rxvt and the linux console send Shift with F3 to F10 as keys F13 to F20.
    {25, NamedKey::f3, kShift},
    {26, NamedKey::f4, kShift},
    {28, NamedKey::f5, kShift},
    {29, NamedKey::f6, kShift},
    {31, NamedKey::f7, kShift},
    {32, NamedKey::f8, kShift},
    {33, NamedKey::f9, kShift},
    {34, NamedKey::f10, kShift},
}};

Key key_of_number(unsigned number, Modifiers modifiers) {
  for (const NumberedKey& numbered : kNumberedKeys) {
    if (numbered.number == number) return named(numbered.key, modifiers | numbered.modifiers);
  }
  return std::nullopt;
}

// A key given by its character and modifiers: kitty's "CSI code ; modifiers u" and xterm's
// "CSI 27 ; modifiers ; code ~".
Key key_of_code(unsigned code, unsigned shifted_key, Modifiers modifiers) {
  switch (code) {
    case 8:
    case 127:
      return named(NamedKey::backspace, modifiers);
    case 9:
      return named(NamedKey::horizontal_tab, modifiers);
    case 13:
      return named(NamedKey::enter, modifiers);
    case 27:
      return named(NamedKey::escape, modifiers);
    default:
      break;
  }
  if (!is_unicode_scalar(code)) return std::nullopt;
  auto character = static_cast<char32_t>(code);
  if ((modifiers & kShift) != 0) {
    if (shifted_key != 0 && is_unicode_scalar(shifted_key)) {
      character = static_cast<char32_t>(shifted_key);
    } else if (character >= U'a' && character <= U'z') {
      character -= U'a' - U'A';
    }
  }
  return TerminalKey{character, modifiers & ~kShift};
}

NamedKey cursor_key_of(char final_byte) {
  switch (final_byte) {
    case 'A':
    case 'a':
      return NamedKey::up;
    case 'B':
    case 'b':
      return NamedKey::down;
    case 'C':
    case 'c':
      return NamedKey::right;
    case 'D':
    case 'd':
      return NamedKey::left;
    case 'H':
      return NamedKey::home;
    case 'F':
      return NamedKey::end;
    case 'P':
      return NamedKey::f1;
    case 'Q':
      return NamedKey::f2;
    case 'R':
      return NamedKey::f3;
    case 'S':
      return NamedKey::f4;
    default:
      return NamedKey::other;
  }
}

Key cursor_key(char final_byte, Modifiers modifiers) {
  const NamedKey key = cursor_key_of(final_byte);
  return key == NamedKey::other ? std::nullopt : named(key, modifiers);
}

// "CSI parameters final", without the leading Escape and "[".
Key key_of_csi(std::string_view body, char final_byte, Modifiers extra) {
  const Parameters parameters = parameters_of(body);
  if (!parameters.usable) return std::nullopt;
  const Modifiers modifiers = parameters.modifiers(1) | extra;
  switch (final_byte) {
    case 'Z':
      return named(NamedKey::horizontal_tab, modifiers | kShift);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt: Shift with a cursor key.
      return cursor_key(final_byte, modifiers | kShift);
    case '~':
      if (parameters.at(0) == 27 && parameters.count >= 3) {
        return key_of_code(parameters.at(2), 0, modifiers);
      }
      return key_of_number(parameters.at(0), modifiers);
    // rxvt marks the modifiers in the final byte instead.
    case '^':
      return key_of_number(parameters.at(0), modifiers | kControl);
    case '$':
      return key_of_number(parameters.at(0), modifiers | kShift);
    case '@':
      return key_of_number(parameters.at(0), modifiers | kControl | kShift);
    case 'u':
      return key_of_code(parameters.at(0), parameters.shifted_key, modifiers);
    default:
      return cursor_key(final_byte, modifiers);
  }
}

// "SS3 final", with an old xterm's modifier digits between: without the Escape and "O".
Key key_of_ss3(std::string_view body, char final_byte, Modifiers extra) {
  const Parameters parameters = parameters_of(body);
  if (!parameters.usable) return std::nullopt;
  const Modifiers modifiers = parameters.modifiers(parameters.count >= 2 ? 1 : 0) | extra;
  switch (final_byte) {
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt: Control with a cursor key.
      return cursor_key(final_byte, modifiers | kControl);
    case 'M':
      return named(NamedKey::enter, modifiers);
    default:
      break;
  }
  // The keypad's digit keys in application mode, as urxvt sends them with NumLock off: they
  // are the editing keys printed below the digits. With NumLock on, terminals send the digits
  // themselves, so taking these for digits would turn keypad Down into a menu choice.
  constexpr std::string_view kKeypadEditingFinals = "pqrstvwxyn";
  constexpr std::array<NamedKey, kKeypadEditingFinals.size()> kKeypadEditingKeys = {
      NamedKey::insert, NamedKey::end,  NamedKey::down, NamedKey::page_down, NamedKey::left,
      NamedKey::right,  NamedKey::home, NamedKey::up,   NamedKey::page_up,   NamedKey::del,
  };
  if (const std::size_t at = kKeypadEditingFinals.find(final_byte); at != std::string_view::npos) {
    return named(kKeypadEditingKeys[at], modifiers);
  }
  // The operator keys give their characters whatever NumLock says.
  constexpr std::string_view kKeypadFinals = "jklmoX";
  constexpr std::string_view kKeypadCharacters = "*+,-/=";
  if (const std::size_t at = kKeypadFinals.find(final_byte); at != std::string_view::npos) {
    return TerminalKey{static_cast<char32_t>(kKeypadCharacters[at]), modifiers};
  }
  return cursor_key(final_byte, modifiers);
}

}  // namespace

std::optional<TerminalKey> key_of_sequence(SequenceKind kind, std::string_view bytes,
                                           Modifiers extra) {
  if (bytes.size() < 2) return std::nullopt;
  const char final_byte = bytes.back();
  switch (kind) {
    case SequenceKind::escape_pair:
      return TerminalKey{static_cast<char32_t>(static_cast<unsigned char>(final_byte)),
                         extra | kAlt};
    case SequenceKind::linux_function:
      if (final_byte >= 'A' && final_byte <= 'E') {
        return named(function_key(final_byte - 'A' + 1), extra);
      }
      return std::nullopt;
    case SequenceKind::csi:
    case SequenceKind::ss3: {
      if (bytes.size() < 3) return std::nullopt;
      const std::string_view body = bytes.substr(2, bytes.size() - 3);
      return kind == SequenceKind::csi ? key_of_csi(body, final_byte, extra)
                                       : key_of_ss3(body, final_byte, extra);
    }
  }
  return std::nullopt;
}

std::vector<ListedKey> listed_keys(const std::function<const char*(const char*)>& lookup) {
  struct Listed {
    const char* name;
    NamedKey key;
    Modifiers modifiers;
  };
  static constexpr std::array<Listed, 20> kNames = {{
      {"kcuu1", NamedKey::up, 0},
      {"kcud1", NamedKey::down, 0},
      {"kcuf1", NamedKey::right, 0},
      {"kcub1", NamedKey::left, 0},
      {"khome", NamedKey::home, 0},
      {"kend", NamedKey::end, 0},
      {"kpp", NamedKey::page_up, 0},
      {"knp", NamedKey::page_down, 0},
      {"kich1", NamedKey::insert, 0},
      {"kdch1", NamedKey::del, 0},
      {"ka1", NamedKey::home, 0},
      {"ka3", NamedKey::page_up, 0},
      {"kc1", NamedKey::end, 0},
      {"kc3", NamedKey::page_down, 0},
      {"kcbt", NamedKey::horizontal_tab, kShift},
      {"kbs", NamedKey::backspace, 0},
      {"kent", NamedKey::enter, 0},
      {"kLFT", NamedKey::left, kShift},
      {"kRIT", NamedKey::right, kShift},
      {"kHOM", NamedKey::home, kShift},
  }};
  std::vector<ListedKey> listed;
  const auto add = [&listed, &lookup](const char* name, NamedKey key, Modifiers modifiers) {
    const char* value = lookup(name);
    if (value != nullptr && value[0] == '\x1B' && value[1] != '\0') {
      listed.push_back(ListedKey{value, key, modifiers});
    }
  };
  for (const Listed& entry : kNames) add(entry.name, entry.key, entry.modifiers);
  // F1 to F12, then the same with Shift, Control, Control and Shift, Alt, as terminfo counts.
  constexpr std::array<Modifiers, 5> kFunctionModifiers = {0, kShift, kControl, kControl | kShift,
                                                           kAlt};
  for (std::size_t group = 0; group < kFunctionModifiers.size(); ++group) {
    for (int number = 1; number <= kFunctionKeys; ++number) {
      const std::string name =
          "kf" + std::to_string(static_cast<int>(group) * kFunctionKeys + number);
      add(name.c_str(), function_key(number), kFunctionModifiers[group]);
    }
  }
  return listed;
}

std::optional<TerminalKey> listed_key_of(const std::vector<ListedKey>& listed,
                                         std::string_view bytes, Modifiers extra) {
  for (const ListedKey& entry : listed) {
    if (entry.bytes == bytes) return named(entry.key, entry.modifiers | extra);
  }
  return std::nullopt;
}

}  // namespace addressbook
