#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/latin_letters.h"

namespace addressbook {

// The most characters a CodePageText names as folded or missing; the rest only count.
inline constexpr std::size_t kNamedCharacters = 8;

// Whether a character controls a terminal rather than shows: C0, DEL and C1 (U+0080-U+009F,
// which a Latin-1 terminal obeys as one byte). None is stored or shown as it is.
constexpr bool is_control_character(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

// Code page bytes of UTF-8 text, with what could not be carried over.
struct CodePageText {
  std::string bytes;
  // Characters the code page lacks, each once in the order found: those that became their
  // nearest letters (ł as l) and those that became '?' (李). Control characters count as not
  // storable instead.
  std::u32string folded;
  std::u32string missing;
  bool not_storable = false;  // control characters, or bytes a database field cannot hold
                              // (they end a field or the data); each became '?'
  bool invalid_utf8 = false;  // bytes that were not UTF-8; each became '?'
  // Characters of other scripts written in Latin letters (И, 王), each once in the order found.
  std::u32string in_latin;
  // Characters that Latin letters were asked for, but ICU could not be loaded: they are '?'.
  bool latin_unavailable = false;
  bool changed() const {
    return !folded.empty() || !missing.empty() || !in_latin.empty() || not_storable || invalid_utf8;
  }
};

// Turns UTF-8 text into code page bytes, the reverse of the glyphs the screen shows for every
// byte a database field can hold; a character the code page lacks becomes its nearest
// letters, else, with latin, the Latin letters ICU writes for each run of such characters,
// else '?'.
CodePageText code_page_from_utf8(std::string_view utf8, LatinLetters* latin = nullptr);

// Windows-1252 bytes (and so ISO-8859-1, which Windows programs write under that name) as
// UTF-8; the five bytes it leaves undefined become U+FFFD and set invalid.
std::string utf8_from_windows_1252(std::string_view bytes, bool& invalid);

// Bytes whose character set nobody named: UTF-8 where they are UTF-8, else Windows-1252, as
// Windows programs write them.
std::string utf8_from_unnamed(std::string_view bytes, bool& invalid);

}  // namespace addressbook
