#include "console/backend/pc_key_codes.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "console/key_source.h"
#include "text/cp437.h"

namespace addressbook {

namespace {

using Codes = std::vector<std::uint8_t>;

constexpr char32_t kDelete = 0x7F;

Codes scan(std::uint8_t code) {
  return {kKeyExtended, code};
}

// Alt, Control, then Shift: the order in which the PC keyboard looked at them.
enum class Held { none, shift, control, alt };

Held strongest(Modifiers modifiers) {
  if ((modifiers & (kAlt | kMeta)) != 0) return Held::alt;
  if ((modifiers & kControl) != 0) return Held::control;
  if ((modifiers & kShift) != 0) return Held::shift;
  return Held::none;
}

constexpr std::uint8_t step(std::uint8_t first, int offset) {
  return static_cast<std::uint8_t>(first + offset);
}

struct FunctionScans {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t control;
  std::uint8_t alt;
};

constexpr std::array<FunctionScans, kFunctionKeys> make_function_scans() {
  std::array<FunctionScans, kFunctionKeys> scans{};
  for (int index = 0; index < 10; ++index) {
    scans[static_cast<std::size_t>(index)] = {step(kScanF1, index), step(kScanShiftF1, index),
                                              step(kScanControlF1, index), step(kScanAltF1, index)};
  }
  scans[10] = {kScanF11, kScanShiftF11, kScanControlF11, kScanAltF11};
  scans[11] = {kScanF12, kScanShiftF12, kScanControlF12, kScanAltF12};
  return scans;
}

constexpr std::array<FunctionScans, kFunctionKeys> kFunctionScans = make_function_scans();

// The cursor and editing keys: Shift with one gives the key's own code.
struct EditingScans {
  NamedKey key;
  std::uint8_t plain;
  std::uint8_t control;
  std::uint8_t alt;
};
constexpr std::array<EditingScans, 10> kEditingScans = {{
    {NamedKey::home, kScanHome, kScanControlHome, kScanAltHome},
    {NamedKey::up, kScanCursorUp, kScanControlCursorUp, kScanAltCursorUp},
    {NamedKey::page_up, kScanPageUp, kScanControlPageUp, kScanAltPageUp},
    {NamedKey::left, kScanCursorLeft, kScanControlCursorLeft, kScanAltCursorLeft},
    {NamedKey::right, kScanCursorRight, kScanControlCursorRight, kScanAltCursorRight},
    {NamedKey::end, kScanEnd, kScanControlEnd, kScanAltEnd},
    {NamedKey::down, kScanCursorDown, kScanControlCursorDown, kScanAltCursorDown},
    {NamedKey::page_down, kScanPageDown, kScanControlPageDown, kScanAltPageDown},
    {NamedKey::insert, kScanInsert, kScanControlInsert, kScanAltInsert},
    {NamedKey::del, kScanDelete, kScanControlDelete, kScanAltDelete},
}};

// Alt with a letter gives the code of the letter's key, counted along its row.
constexpr std::array<std::uint8_t, 26> make_letter_scans() {
  std::array<std::uint8_t, 26> scans{};
  const auto row = [&scans](std::string_view letters, std::uint8_t first) {
    for (std::size_t at = 0; at < letters.size(); ++at) {
      scans[static_cast<std::size_t>(letters[at] - 'a')] = step(first, static_cast<int>(at));
    }
  };
  row("qwertyuiop", kScanAltQ);
  row("asdfghjkl", kScanAltA);
  row("zxcvbnm", kScanAltZ);
  return scans;
}

constexpr std::array<std::uint8_t, 26> kLetterScans = make_letter_scans();

constexpr bool every_letter_has_a_scan() {
  for (const std::uint8_t code : kLetterScans) {
    if (code == 0) return false;
  }
  return true;
}
static_assert(every_letter_has_a_scan());

// The row of digits, in the order of its keys.
constexpr std::u32string_view kDigitRow = U"1234567890-=";

Codes codes_with_alt(char32_t character) {
  if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  if (character >= U'a' && character <= U'z') return scan(kLetterScans[character - U'a']);
  if (const std::size_t at = kDigitRow.find(character); at != std::u32string_view::npos) {
    return scan(step(kScanAlt1, static_cast<int>(at)));
  }
  switch (character) {
    case U'\b':
    case kDelete:
      return scan(kScanAltBackspace);
    case U'\r':
      return scan(kScanAltEnter);
    case U'\t':
      return scan(kScanAltTab);
    case U'\x1B':
      return scan(kScanAltEscape);
    default:
      return {};
  }
}

}  // namespace

Codes codes_for_named_key(NamedKey key, Modifiers modifiers) {
  const Held held = strongest(modifiers);
  if (const int number = function_key_number(key); number != 0) {
    const FunctionScans& scans = kFunctionScans[static_cast<std::size_t>(number - 1)];
    switch (held) {
      case Held::alt:
        return scan(scans.alt);
      case Held::control:
        return scan(scans.control);
      case Held::shift:
        return scan(scans.shift);
      case Held::none:
        return scan(scans.plain);
    }
  }
  for (const EditingScans& editing : kEditingScans) {
    if (editing.key != key) continue;
    switch (held) {
      case Held::alt:
        return scan(editing.alt);
      case Held::control:
        return scan(editing.control);
      default:
        return scan(editing.plain);
    }
  }
  switch (key) {
    case NamedKey::backspace:
      return held == Held::alt       ? scan(kScanAltBackspace)
             : held == Held::control ? Codes{0x7F}
                                     : Codes{kKeyBackspace};
    case NamedKey::enter:
      return held == Held::alt       ? scan(kScanAltEnter)
             : held == Held::control ? Codes{'\n'}
                                     : Codes{kKeyEnter};
    case NamedKey::horizontal_tab:
      switch (held) {
        case Held::alt:
          return scan(kScanAltTab);
        case Held::control:
          return scan(kScanControlTab);
        case Held::shift:
          return scan(kScanShiftTab);
        case Held::none:
          return {'\t'};
      }
      return {};
    case NamedKey::escape:
      return held == Held::alt ? scan(kScanAltEscape) : Codes{kKeyEscape};
    default:
      return {};
  }
}

Codes codes_for_character(char32_t character, Modifiers modifiers) {
  const Held held = strongest(modifiers);
  if (held == Held::alt) return codes_with_alt(character);
  if (held == Held::control) {
    if (character >= U'a' && character <= U'z') character -= U'a' - U'A';
    if ((character >= U'@' && character <= U'_') || character == U' ') character &= 0x1F;
  }
  if (character == kDelete) return {kKeyBackspace};  // many terminals send DEL for Backspace
  if (character == 0) return scan(kScanControlAt);
  if (character < U' ') return {static_cast<std::uint8_t>(character)};
  if (auto byte = byte_for_typed(character)) return {*byte};
  return {};
}

Codes codes_for_key(const TerminalKey& key) {
  if (const auto* named = std::get_if<NamedKey>(&key.key)) {
    return codes_for_named_key(*named, key.modifiers);
  }
  return codes_for_character(std::get<char32_t>(key.key), key.modifiers);
}

}  // namespace addressbook
