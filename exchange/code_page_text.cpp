#include "exchange/code_page_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "exchange/letter_folding.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace addressbook {

namespace {

constexpr char kStandIn = '?';
constexpr char32_t kFirstAscii = 0x20;
constexpr char32_t kLastAscii = 0x7E;

// Bytes that end a field, a record or the data when a database file is read back, and the
// zero byte that ends a table text.
constexpr bool storable_in_database(std::uint8_t byte) {
  return byte != 0x00 && (byte < 0x09 || byte > 0x0D) && byte != 0x1A;
}

// The characters of bytes 0x80-0x9F in Windows-1252; 0 where it defines none.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void note_once(std::u32string& characters, char32_t character) {
  if (characters.size() < kNamedCharacters && characters.find(character) == std::u32string::npos) {
    characters.push_back(character);
  }
}

// Whether a character has neither a byte of the code page nor nearest letters.
bool lacks_any_form(char32_t character) {
  return !is_control_character(character) && !byte_of_glyph(character) &&
         nearest_letters(character).empty() && character != kReplacementCharacter;
}

// One character that is not ASCII, by its byte, its nearest letters or '?'.
void append_character(CodePageText& result, char32_t character) {
  if (is_control_character(character)) {
    result.not_storable = true;
    result.bytes.push_back(kStandIn);
    return;
  }
  if (const std::optional<std::uint8_t> byte = byte_of_glyph(character)) {
    if (storable_in_database(*byte)) {
      result.bytes.push_back(static_cast<char>(*byte));
    } else {
      result.not_storable = true;
      result.bytes.push_back(kStandIn);
    }
    return;
  }
  const std::u32string nearest = nearest_letters(character);
  if (nearest.empty()) {
    note_once(result.missing, character);
    result.bytes.push_back(kStandIn);
    return;
  }
  note_once(result.folded, character);
  for (const char32_t letter : nearest) {
    // Every nearest letter is ASCII or has a byte of its own.
    result.bytes.push_back(static_cast<char>(byte_of_glyph(letter).value_or(kStandIn)));
  }
}

// A run of characters that are not ASCII, in Latin letters when one of them has no form of
// the code page: the whole word, so that it is not half in one script and half in another.
void append_run(CodePageText& result, std::string_view run, const std::u32string& characters,
                LatinLetters* latin) {
  const bool lacking = std::any_of(characters.begin(), characters.end(), lacks_any_form);
  std::optional<std::string> letters;
  if (lacking && latin != nullptr) {
    letters = latin->latin(run);
    if (!letters) result.latin_unavailable = true;
  }
  if (!letters) {
    for (const char32_t character : characters) append_character(result, character);
    return;
  }
  const CodePageText written = code_page_from_utf8(*letters);
  result.bytes += written.bytes;
  for (const char32_t character : characters) {
    // A character ICU leaves as it is (€) is only missing.
    std::string own;
    append_utf8(own, character);
    if (letters->find(own) == std::string::npos) note_once(result.in_latin, character);
  }
  for (const char32_t character : written.folded + written.missing) {
    note_once(result.missing, character);
  }
  result.not_storable = result.not_storable || written.not_storable;
}

}  // namespace

CodePageText code_page_from_utf8(std::string_view utf8, LatinLetters* latin) {
  CodePageText result;
  result.bytes.reserve(utf8.size());
  std::size_t run_start = 0;
  std::u32string run;
  std::size_t position = 0;
  while (position <= utf8.size()) {
    const std::size_t start = position;
    bool invalid = false;
    const bool at_end = position == utf8.size();
    const char32_t character = at_end ? 0 : next_utf8(utf8, position, invalid);
    const bool in_run =
        !at_end && !invalid && character > kLastAscii && !is_control_character(character);
    if (in_run) {
      if (run.empty()) run_start = start;
      run.push_back(character);
      continue;
    }
    if (!run.empty()) {
      append_run(result, utf8.substr(run_start, start - run_start), run, latin);
      run.clear();
    }
    if (at_end) break;
    if (invalid) {
      result.invalid_utf8 = true;
      result.bytes.push_back(kStandIn);
    } else if (character >= kFirstAscii && character <= kLastAscii) {
      result.bytes.push_back(static_cast<char>(character));
    } else {
      append_character(result, character);
    }
  }
  return result;
}

std::string utf8_from_windows_1252(std::string_view bytes, bool& invalid) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    char32_t character = code;
    if (code >= 0x80 && code < 0xA0) {
      character = kWindows1252High[code - 0x80];
      if (character == 0) {
        invalid = true;
        character = kReplacementCharacter;
      }
    }
    append_utf8(text, character);
  }
  return text;
}

std::string utf8_from_unnamed(std::string_view bytes, bool& invalid) {
  bool not_utf8 = false;
  std::string text = valid_utf8(bytes, not_utf8);
  return not_utf8 ? utf8_from_windows_1252(bytes, invalid) : text;
}

}  // namespace addressbook
