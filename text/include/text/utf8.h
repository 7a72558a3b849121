#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';
// What some programs write before UTF-8 text to say it is UTF-8.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// UTF-8 read a byte at a time, for bytes that arrive in pieces. Only well-formed UTF-8 makes
// a character: the first byte that shows an overlong form, a surrogate or a value past
// U+10FFFF is refused, so a character that can never be is known at once.
class Utf8Decoder {
 public:
  enum class Step {
    character,    // the byte completes a character, character(); an ASCII byte is one
    more,         // the byte was taken, and the character needs more
    not_a_start,  // nothing was held, and the byte starts no character: a continuation byte,
                  // 0xC0, 0xC1 or 0xF5 to 0xFF
    cut_short,    // the bytes held can never complete; this one was not taken, and nothing
                  // is held now
  };

  Step take(std::uint8_t byte);
  // The character the latest Step::character completed.
  char32_t character() const { return character_; }
  // Whether bytes of an unfinished character are held.
  bool holds() const { return continuations_left_ > 0; }
  void reset() { *this = Utf8Decoder{}; }

 private:
  char32_t character_ = 0;
  int continuations_left_ = 0;
  std::uint8_t lowest_next_ = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t highest_next_ = 0xBF;
};

// Inline: the key decoder takes every byte of a character through it.
inline Utf8Decoder::Step Utf8Decoder::take(std::uint8_t byte) {
  if (continuations_left_ == 0) {
    if (byte < 0x80) {
      character_ = byte;
      return Step::character;
    }
    // The first byte tells how many follow and where the next one must lie, so overlong
    // forms, surrogates and values past U+10FFFF never complete.
    lowest_next_ = 0x80;
    highest_next_ = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      continuations_left_ = 1;
      character_ = byte & 0x1FU;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      continuations_left_ = 2;
      character_ = byte & 0x0FU;
      if (byte == 0xE0) lowest_next_ = 0xA0;
      if (byte == 0xED) highest_next_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      continuations_left_ = 3;
      character_ = byte & 0x07U;
      if (byte == 0xF0) lowest_next_ = 0x90;
      if (byte == 0xF4) highest_next_ = 0x8F;
    } else {
      return Step::not_a_start;
    }
    return Step::more;
  }
  if (byte < lowest_next_ || byte > highest_next_) {
    reset();
    return Step::cut_short;
  }
  character_ = (character_ << 6U) | (byte & 0x3FU);
  lowest_next_ = 0x80;
  highest_next_ = 0xBF;
  return --continuations_left_ > 0 ? Step::more : Step::character;
}

// Whether a value is a character Unicode can hold: at most U+10FFFF, and not a surrogate.
constexpr bool is_unicode_scalar(char32_t value) {
  return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// Whether a byte continues a UTF-8 character rather than starting one.
constexpr bool is_utf8_continuation(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0U) == 0x80U;
}

// The next character of text from position, which moves past it. Bytes that are not UTF-8
// give U+FFFD one byte at a time, and set invalid.
char32_t next_utf8(std::string_view text, std::size_t& position, bool& invalid);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t character);

// UTF-8 text as it is, except that bytes that are not UTF-8 become U+FFFD and set invalid.
std::string valid_utf8(std::string_view bytes, bool& invalid);

// Bytes cut off at some length without the part of a UTF-8 character they may end in, so
// that the cut alone does not make them other than UTF-8.
std::string_view without_cut_character(std::string_view bytes);

}  // namespace addressbook
