#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// Table text (code page bytes) as UTF-8: each byte becomes the glyph the screen shows for it.
std::string utf8_from_code_page(std::string_view bytes);

// The most characters a CodePageText names as folded or missing; the rest only count.
inline constexpr std::size_t kNamedCharacters = 8;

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
  bool changed() const {
    return !folded.empty() || !missing.empty() || not_storable || invalid_utf8;
  }
};

// Turns UTF-8 text into code page bytes, the reverse of utf8_from_code_page for every byte a
// database field can hold; a character the code page lacks becomes its nearest letters, else
// '?'.
CodePageText code_page_from_utf8(std::string_view utf8);

// The next character of UTF-8 text from position, which moves past it; U+FFFD and one byte for
// bytes that are not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
char32_t next_utf8(std::string_view text, std::size_t& position, bool& invalid);

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// UTF-8 text as it is, except that bytes that are not UTF-8 become U+FFFD and set invalid.
std::string valid_utf8(std::string_view bytes, bool& invalid);

// Windows-1252 bytes (and so ISO-8859-1, which Windows programs write under that name) as
// UTF-8; the five bytes it leaves undefined become U+FFFD and set invalid.
std::string utf8_from_windows_1252(std::string_view bytes, bool& invalid);

// Bytes cut off at some length without the part of a UTF-8 character they may end in, so
// that the cut alone does not make them other than UTF-8.
std::string_view without_cut_character(std::string_view bytes);

// Bytes whose character set nobody named: UTF-8 where they are UTF-8, else Windows-1252, as
// Windows programs write them.
std::string utf8_from_unnamed(std::string_view bytes, bool& invalid);

}  // namespace addressbook
