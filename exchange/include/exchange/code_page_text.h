#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// Table text (code page bytes) as UTF-8: each byte becomes the glyph the screen shows for it.
std::string utf8_from_code_page(std::string_view bytes);

// Code page bytes of UTF-8 text, with what could not be carried over.
struct CodePageText {
  std::string bytes;
  bool outside_code_page = false;  // characters with no byte; each became '?'
  bool not_storable = false;       // bytes a database field cannot hold (they end a field or
                                   // the data); each became '?'
  bool invalid_utf8 = false;       // bytes that were not UTF-8; each became '?'
};

// Turns UTF-8 text into code page bytes, the reverse of utf8_from_code_page for every byte a
// database field can hold.
CodePageText code_page_from_utf8(std::string_view utf8);

// The next character of UTF-8 text from position, which moves past it; U+FFFD and one byte for
// bytes that are not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
char32_t next_utf8(std::string_view text, std::size_t& position, bool& invalid);

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// UTF-8 text as it is, except that bytes that are not UTF-8 become U+FFFD and set invalid.
std::string valid_utf8(std::string_view bytes, bool& invalid);

}  // namespace addressbook
