#include "console/backend/key_sequence_parser.h"

#include <algorithm>

namespace addressbook {

namespace {

constexpr std::uint8_t kEscapeByte = 0x1B;

bool is_printable_ascii(char byte) {
  return byte >= ' ' && byte < 0x7F;
}

// The byte that ends a control sequence.
bool is_final_byte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char character) {
    return character >= '0' && character <= '9';
  });
}

}  // namespace

void KeySequenceParser::feed(std::string_view bytes, Milliseconds now, KeySequenceSink& sink) {
  if (state_ != State::ground && now >= last_byte_ + kEscapeDelay) expire(sink);
  if (!bytes.empty()) last_byte_ = now;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (state_ == State::ground && is_printable_ascii(bytes[at])) {
      // The code page keeps ASCII where it is, and a paste is mostly this: handed on a run
      // at a time.
      const auto end = std::find_if_not(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.end(), is_printable_ascii);
      const auto length = static_cast<std::size_t>(end - bytes.begin()) - at;
      sink.text(bytes.substr(at, length));
      at += length;
      continue;
    }
    // A byte that shows the held ones can never complete is taken again, afresh.
    if (take(static_cast<std::uint8_t>(bytes[at]), sink)) ++at;
  }
}

std::optional<KeySequenceParser::Milliseconds> KeySequenceParser::expiry() const {
  if (state_ == State::ground) return std::nullopt;
  return last_byte_ + kEscapeDelay;
}

void KeySequenceParser::expire(KeySequenceSink& sink) {
  switch (state_) {
    case State::ground:
      return;
    case State::escape:
      if (escape_twice_) sink.character(U'\x1B', 0);
      sink.character(U'\x1B', 0);
      break;
    case State::ss3:
    case State::csi:
      if (held_length_ == 2) {
        // Escape and one more byte, then nothing: Alt with that key.
        if (escape_twice_) sink.character(U'\x1B', 0);
        sink.character(held_[1], kAlt);
        break;
      }
      sink.broken();
      break;
    case State::utf8:
    case State::linux_function:
      sink.broken();
      break;
  }
  reset();
}

bool KeySequenceParser::take(std::uint8_t byte, KeySequenceSink& sink) {
  switch (state_) {
    case State::ground:
      take_in_ground(byte, sink);
      return true;
    case State::utf8:
      return take_in_utf8(byte, sink);
    case State::escape:
      take_in_escape(byte, sink);
      return true;
    case State::csi:
      return take_in_csi(byte, sink);
    case State::ss3:
      return take_in_ss3(byte, sink);
    case State::linux_function:
      return take_in_linux_function(byte, sink);
  }
  return true;
}

void KeySequenceParser::take_in_ground(std::uint8_t byte, KeySequenceSink& sink) {
  if (byte == kEscapeByte) {
    start_sequence(State::escape);
    return;
  }
  // A control byte, or the first of a UTF-8 character: the decoder refuses at once a first
  // byte that no character starts with.
  switch (utf8_.take(byte)) {
    case Utf8Decoder::Step::character:
      sink.character(utf8_.character(), alt_ ? kAlt : 0);
      alt_ = false;
      return;
    case Utf8Decoder::Step::more:
      state_ = State::utf8;
      hold(byte);
      return;
    case Utf8Decoder::Step::not_a_start:
    case Utf8Decoder::Step::cut_short:
      sink.broken();
      alt_ = false;
      return;
  }
}

bool KeySequenceParser::take_in_utf8(std::uint8_t byte, KeySequenceSink& sink) {
  switch (utf8_.take(byte)) {
    case Utf8Decoder::Step::more:
      hold(byte);
      return true;
    case Utf8Decoder::Step::character:
      sink.character(utf8_.character(), alt_ ? kAlt : 0);
      reset();
      return true;
    case Utf8Decoder::Step::not_a_start:
    case Utf8Decoder::Step::cut_short:
      break;
  }
  // Overlong, a surrogate, past U+10FFFF or cut short: the byte is taken again, afresh.
  return break_off(sink);
}

void KeySequenceParser::take_in_escape(std::uint8_t byte, KeySequenceSink& sink) {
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
    if (escape_twice_) sink.character(U'\x1B', 0);
    escape_twice_ = true;
    return;
  }
  if (escape_twice_) sink.character(U'\x1B', 0);
  if (byte < 0x80) {
    hold(byte);
    sink.sequence(SequenceKind::escape_pair, held_bytes(), 0);
    reset();
    return;
  }
  // Alt with a character beyond ASCII: the character is read on.
  reset();
  alt_ = true;
  take_in_ground(byte, sink);
}

bool KeySequenceParser::take_in_csi(std::uint8_t byte, KeySequenceSink& sink) {
  if (held_length_ == 2 && byte == '[') {
    hold(byte);
    state_ = State::linux_function;
    return true;
  }
  // rxvt ends Shift with an editing or function key with "$", a byte that would otherwise be
  // an intermediate.
  const bool rxvt_shift = byte == '$' && !overflowed_ && is_digits(held_bytes().substr(2));
  if (byte >= 0x20 && byte <= 0x3F && !rxvt_shift) {
    hold(byte);
    return true;
  }
  if (is_final_byte(byte) || rxvt_shift) {
    hold(byte);
    finish_sequence(sink);
    return true;
  }
  return break_off(sink);  // a sequence cut short
}

bool KeySequenceParser::take_in_ss3(std::uint8_t byte, KeySequenceSink& sink) {
  if ((byte >= '0' && byte <= '9') || byte == ';' || is_final_byte(byte)) {
    hold(byte);
    if (is_final_byte(byte)) finish_sequence(sink);
    return true;
  }
  return break_off(sink);
}

bool KeySequenceParser::take_in_linux_function(std::uint8_t byte, KeySequenceSink& sink) {
  if (!is_final_byte(byte)) return break_off(sink);
  hold(byte);
  finish_sequence(sink);
  return true;
}

void KeySequenceParser::hold(std::uint8_t byte) {
  if (held_length_ < held_.size()) {
    held_[held_length_++] = byte;
  } else {
    overflowed_ = true;
  }
}

void KeySequenceParser::start_sequence(State state) {
  reset();
  state_ = state;
  hold(kEscapeByte);
}

void KeySequenceParser::finish_sequence(KeySequenceSink& sink) {
  if (overflowed_) {
    sink.broken();
  } else {
    const SequenceKind kind = state_ == State::csi   ? SequenceKind::csi
                              : state_ == State::ss3 ? SequenceKind::ss3
                                                     : SequenceKind::linux_function;
    sink.sequence(kind, held_bytes(), escape_twice_ ? kAlt : 0);
  }
  reset();
}

bool KeySequenceParser::break_off(KeySequenceSink& sink) {
  sink.broken();
  reset();
  return false;
}

std::string_view KeySequenceParser::held_bytes() const {
  return {reinterpret_cast<const char*>(held_.data()), held_length_};
}

void KeySequenceParser::reset() {
  state_ = State::ground;
  held_length_ = 0;
  overflowed_ = false;
  alt_ = false;
  escape_twice_ = false;
  utf8_.reset();
}

}  // namespace addressbook
