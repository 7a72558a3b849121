#include "console/backend/key_decoder.h"

#include <algorithm>
#include <utility>

#include "text/cp437.h"

namespace addressbook {

namespace {

using Codes = std::vector<std::uint8_t>;

constexpr std::uint8_t kEscapeByte = 0x1B;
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

// The function keys: plain, with Shift, with Control, with Alt.
constexpr std::array<std::array<std::uint8_t, 4>, 12> kFunctionScans = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// The cursor and editing keys: plain (Shift gives the same), with Control, with Alt.
struct EditingScans {
  NamedKey key;
  std::array<std::uint8_t, 3> scans;
};
constexpr std::array<EditingScans, 10> kEditingScans = {{
    {NamedKey::home, {71, 119, 151}},
    {NamedKey::up, {72, 141, 152}},
    {NamedKey::page_up, {73, 132, 153}},
    {NamedKey::left, {75, 115, 155}},
    {NamedKey::right, {77, 116, 157}},
    {NamedKey::end, {79, 117, 159}},
    {NamedKey::down, {80, 145, 160}},
    {NamedKey::page_down, {81, 118, 161}},
    {NamedKey::insert, {82, 146, 162}},
    {NamedKey::del, {83, 147, 163}},
}};

// Alt with a letter gives the scan code of the letter's key.
constexpr std::array<std::uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                       36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                       31, 20, 22, 47, 17, 45, 21, 44};

Codes codes_with_alt(char32_t character) {
  if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  if (character >= U'a' && character <= U'z') return scan(kLetterScans[character - U'a']);
  if (character >= U'1' && character <= U'9') {
    return scan(static_cast<std::uint8_t>(120 + (character - U'1')));
  }
  switch (character) {
    case U'0':
      return scan(129);
    case U'-':
      return scan(130);
    case U'=':
      return scan(131);
    case U'\b':
    case kDelete:
      return scan(14);
    case U'\r':
      return scan(28);
    case U'\t':
      return scan(165);
    case U'\x1B':
      return scan(1);
    default:
      return {};
  }
}

}  // namespace

Codes codes_for_named_key(NamedKey key, Modifiers modifiers) {
  const Held held = strongest(modifiers);
  const auto index = static_cast<std::size_t>(key);
  if (index < kFunctionScans.size()) {
    return scan(kFunctionScans[index][static_cast<std::size_t>(held)]);
  }
  for (const EditingScans& editing : kEditingScans) {
    if (editing.key != key) continue;
    switch (held) {
      case Held::alt:
        return scan(editing.scans[2]);
      case Held::control:
        return scan(editing.scans[1]);
      default:
        return scan(editing.scans[0]);
    }
  }
  switch (key) {
    case NamedKey::backspace:
      return held == Held::alt       ? scan(14)
             : held == Held::control ? Codes{0x7F}
                                     : Codes{kKeyBackspace};
    case NamedKey::enter:
      return held == Held::alt ? scan(28) : held == Held::control ? Codes{'\n'} : Codes{kKeyEnter};
    case NamedKey::horizontal_tab:
      switch (held) {
        case Held::alt:
          return scan(165);
        case Held::control:
          return scan(148);
        case Held::shift:
          return scan(kScanShiftTab);
        case Held::none:
          return {'\t'};
      }
      return {};
    case NamedKey::escape:
      return held == Held::alt ? scan(1) : Codes{kKeyEscape};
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

namespace {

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

Codes codes_for_numbered(unsigned number, Modifiers modifiers) {
  for (const NumberedKey& numbered : kNumberedKeys) {
    if (numbered.number == number) {
      return codes_for_named_key(numbered.key, modifiers | numbered.modifiers);
    }
  }
  return {};
}

// A key given by its character and modifiers: kitty's "CSI code ; modifiers u" and xterm's
// "CSI 27 ; modifiers ; code ~".
Codes codes_for_key_code(unsigned code, unsigned shifted_key, Modifiers modifiers) {
  switch (code) {
    case 8:
    case 127:
      return codes_for_named_key(NamedKey::backspace, modifiers);
    case 9:
      return codes_for_named_key(NamedKey::horizontal_tab, modifiers);
    case 13:
      return codes_for_named_key(NamedKey::enter, modifiers);
    case 27:
      return codes_for_named_key(NamedKey::escape, modifiers);
    default:
      break;
  }
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  auto character = static_cast<char32_t>(code);
  if ((modifiers & kShift) != 0) {
    if (shifted_key != 0 && shifted_key <= 0x10FFFF) {
      character = static_cast<char32_t>(shifted_key);
    } else if (character >= U'a' && character <= U'z') {
      character -= U'a' - U'A';
    }
  }
  return codes_for_character(character, modifiers & ~kShift);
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

// "CSI parameters final", without the leading Escape and "[".
Codes codes_for_csi(std::string_view body, char final_byte, Modifiers extra) {
  const Parameters parameters = parameters_of(body);
  if (!parameters.usable) return {};
  const Modifiers modifiers = parameters.modifiers(1) | extra;
  switch (final_byte) {
    case 'Z':
      return codes_for_named_key(NamedKey::horizontal_tab, modifiers | kShift);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt: Shift with a cursor key.
      return codes_for_named_key(cursor_key_of(final_byte), modifiers | kShift);
    case '~':
      if (parameters.at(0) == 27 && parameters.count >= 3) {
        return codes_for_key_code(parameters.at(2), 0, modifiers);
      }
      return codes_for_numbered(parameters.at(0), modifiers);
    // rxvt marks the modifiers in the final byte instead.
    case '^':
      return codes_for_numbered(parameters.at(0), modifiers | kControl);
    case '$':
      return codes_for_numbered(parameters.at(0), modifiers | kShift);
    case '@':
      return codes_for_numbered(parameters.at(0), modifiers | kControl | kShift);
    case 'u':
      return codes_for_key_code(parameters.at(0), parameters.shifted_key, modifiers);
    default: {
      const NamedKey key = cursor_key_of(final_byte);
      return key == NamedKey::other ? Codes{} : codes_for_named_key(key, modifiers);
    }
  }
}

// "SS3 final", with an old xterm's modifier digits between: without the Escape and "O".
Codes codes_for_ss3(std::string_view body, char final_byte, Modifiers extra) {
  const Parameters parameters = parameters_of(body);
  if (!parameters.usable) return {};
  const Modifiers modifiers = parameters.modifiers(parameters.count >= 2 ? 1 : 0) | extra;
  switch (final_byte) {
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt: Control with a cursor key.
      return codes_for_named_key(cursor_key_of(final_byte), modifiers | kControl);
    case 'M':
      return codes_for_named_key(NamedKey::enter, modifiers);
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
    return codes_for_named_key(kKeypadEditingKeys[at], modifiers);
  }
  // The operator keys give their characters whatever NumLock says.
  constexpr std::string_view kKeypadFinals = "jklmoX";
  constexpr std::string_view kKeypadCharacters = "*+,-/=";
  if (const std::size_t at = kKeypadFinals.find(final_byte); at != std::string_view::npos) {
    return codes_for_character(static_cast<char32_t>(kKeypadCharacters[at]), modifiers);
  }
  const NamedKey key = cursor_key_of(final_byte);
  return key == NamedKey::other ? Codes{} : codes_for_named_key(key, modifiers);
}

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char character) {
    return character >= '0' && character <= '9';
  });
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Milliseconds now, KeyQueue& keys) {
  if (state_ != State::ground && now >= last_byte_ + kEscapeDelay) expire(keys);
  if (!bytes.empty()) last_byte_ = now;
  for (const char byte : bytes) take(static_cast<std::uint8_t>(byte), keys);
}

std::optional<KeyDecoder::Milliseconds> KeyDecoder::expiry() const {
  if (state_ == State::ground) return std::nullopt;
  return last_byte_ + kEscapeDelay;
}

void KeyDecoder::expire(KeyQueue& keys) {
  const bool escape_first = escape_twice_;
  switch (state_) {
    case State::ground:
      return;
    case State::escape:
      if (escape_first) emit({kKeyEscape}, keys);
      emit({kKeyEscape}, keys);
      break;
    case State::ss3:
    case State::csi:
      if (held_length_ == 2) {
        // Escape and one more byte, then nothing: Alt with that key.
        if (escape_first) emit({kKeyEscape}, keys);
        emit(codes_for_character(held_[1], kAlt), keys);
        break;
      }
      refuse_held(keys);
      break;
    case State::utf8:
    case State::linux_function:
      refuse_held(keys);
      break;
  }
  reset();
}

void KeyDecoder::take(std::uint8_t byte, KeyQueue& keys) {
  switch (state_) {
    case State::ground:
      take_in_ground(byte, keys);
      break;
    case State::utf8:
      take_in_utf8(byte, keys);
      break;
    case State::escape:
      take_in_escape(byte, keys);
      break;
    case State::csi:
      take_in_csi(byte, keys);
      break;
    case State::ss3:
      take_in_ss3(byte, keys);
      break;
    case State::linux_function:
      if (byte >= 0x40 && byte <= 0x7E) {
        hold(byte);
        finish_sequence(keys);
      } else {
        refuse_held(keys);
        reset();
        take_in_ground(byte, keys);
      }
      break;
  }
}

void KeyDecoder::take_in_ground(std::uint8_t byte, KeyQueue& keys) {
  if (byte == kEscapeByte) {
    start_sequence(State::escape);
    return;
  }
  if (byte >= ' ' && byte < 0x7F && !alt_) {
    keys.push_back(byte);  // the code page keeps ASCII where it is; a paste is mostly this
    return;
  }
  if (byte < 0x80) {
    emit(codes_for_character(byte, alt_ ? kAlt : 0), keys);
    alt_ = false;
    return;
  }
  // The first byte of a UTF-8 character tells how many follow and where the next one must
  // lie, so overlong forms, surrogates and code points past U+10FFFF never complete.
  lowest_next_ = 0x80;
  highest_next_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    continuations_left_ = 1;
    code_point_ = byte & 0x1FU;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    continuations_left_ = 2;
    code_point_ = byte & 0x0FU;
    if (byte == 0xE0) lowest_next_ = 0xA0;
    if (byte == 0xED) highest_next_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    continuations_left_ = 3;
    code_point_ = byte & 0x07U;
    if (byte == 0xF0) lowest_next_ = 0x90;
    if (byte == 0xF4) highest_next_ = 0x8F;
  } else {
    emit({}, keys);  // a byte no character starts with
    alt_ = false;
    return;
  }
  state_ = State::utf8;
  hold(byte);
}

void KeyDecoder::take_in_utf8(std::uint8_t byte, KeyQueue& keys) {
  if (byte < lowest_next_ || byte > highest_next_) {
    // The character so far is one refused key; the byte may start the next one.
    refuse_held(keys);
    reset();
    take_in_ground(byte, keys);
    return;
  }
  hold(byte);
  code_point_ = (code_point_ << 6U) | (byte & 0x3FU);
  lowest_next_ = 0x80;
  highest_next_ = 0xBF;
  if (--continuations_left_ > 0) return;
  emit(codes_for_character(code_point_, alt_ ? kAlt : 0), keys);
  reset();
}

void KeyDecoder::take_in_escape(std::uint8_t byte, KeyQueue& keys) {
  if (byte == '[') {
    hold(byte);
    state_ = State::csi;
    return;
  }
  if (byte == 'O') {
    hold(byte);
    state_ = State::ss3;
    return;
  }
  if (byte == kEscapeByte) {
    // rxvt sends Alt with a cursor key as Escape before the key's sequence; two Escapes
    // with anything else are two Escape keys.
    if (escape_twice_) emit({kKeyEscape}, keys);
    escape_twice_ = true;
    return;
  }
  const bool escape_first = escape_twice_;
  if (escape_first) emit({kKeyEscape}, keys);
  // A terminal type whose keys are Escape and one byte (the vt52's cursor keys).
  const char pair[2] = {static_cast<char>(kEscapeByte), static_cast<char>(byte)};
  for (const ListedKey& listed : listed_) {
    if (listed.bytes == std::string_view(pair, 2)) {
      emit(codes_for_named_key(listed.key, listed.modifiers), keys);
      reset();
      return;
    }
  }
  reset();
  alt_ = true;
  take_in_ground(byte, keys);
}

void KeyDecoder::take_in_csi(std::uint8_t byte, KeyQueue& keys) {
  if (held_length_ == 2 && byte == '[') {
    hold(byte);
    state_ = State::linux_function;  // the linux console's F1 to F5: "CSI [" and a letter
    return;
  }
  if (byte == '$' && !overflowed_ &&
      is_digits(
          std::string_view(reinterpret_cast<const char*>(held_.data()) + 2, held_length_ - 2))) {
    // rxvt ends Shift with an editing or function key with "$", a byte that would otherwise
    // be an intermediate.
    hold(byte);
    finish_sequence(keys);
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    hold(byte);
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    hold(byte);
    finish_sequence(keys);
    return;
  }
  refuse_held(keys);  // a sequence cut short
  reset();
  take_in_ground(byte, keys);
}

void KeyDecoder::take_in_ss3(std::uint8_t byte, KeyQueue& keys) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    hold(byte);
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    hold(byte);
    finish_sequence(keys);
    return;
  }
  refuse_held(keys);
  reset();
  take_in_ground(byte, keys);
}

void KeyDecoder::hold(std::uint8_t byte) {
  if (held_length_ < held_.size()) {
    held_[held_length_++] = byte;
  } else {
    overflowed_ = true;
  }
}

void KeyDecoder::start_sequence(State state) {
  reset();
  state_ = state;
  hold(kEscapeByte);
}

void KeyDecoder::finish_sequence(KeyQueue& keys) {
  const Modifiers extra = escape_twice_ ? kAlt : 0;
  Codes codes;
  if (!overflowed_) {
    const std::string_view sequence(reinterpret_cast<const char*>(held_.data()), held_length_);
    const char final_byte = sequence.back();
    if (state_ == State::linux_function) {
      const NamedKey key = final_byte >= 'A' && final_byte <= 'E'
                               ? static_cast<NamedKey>(final_byte - 'A')
                               : NamedKey::other;
      codes = codes_for_named_key(key, extra);
    } else {
      const std::string_view body = sequence.substr(2, sequence.size() - 3);
      codes = state_ == State::csi ? codes_for_csi(body, final_byte, extra)
                                   : codes_for_ss3(body, final_byte, extra);
    }
    // What the terminal description lists counts where the common forms know nothing.
    if (codes.empty()) {
      for (const ListedKey& listed : listed_) {
        if (listed.bytes == sequence) {
          codes = codes_for_named_key(listed.key, listed.modifiers | extra);
          break;
        }
      }
    }
  }
  emit(codes, keys);
  reset();
}

void KeyDecoder::refuse_held(KeyQueue& keys) {
  emit({}, keys);
}

void KeyDecoder::emit(const Codes& codes, KeyQueue& keys) {
  if (codes.empty()) {
    keys.push_back(kKeyWithoutCode);
    return;
  }
  keys.insert(keys.end(), codes.begin(), codes.end());
}

void KeyDecoder::reset() {
  state_ = State::ground;
  held_length_ = 0;
  overflowed_ = false;
  alt_ = false;
  escape_twice_ = false;
  continuations_left_ = 0;
  code_point_ = 0;
}

}  // namespace addressbook
