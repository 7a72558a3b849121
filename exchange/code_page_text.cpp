#include "exchange/code_page_text.h"

#include <cstdint>
#include <optional>

#include "text/cp437.h"

namespace addressbook {

namespace {

constexpr char kStandIn = '?';
constexpr char32_t kFirstAscii = 0x20;
constexpr char32_t kLastAscii = 0x7E;
constexpr unsigned kHighestCharacter = 0x10FFFF;

// Bytes that end a field, a record or the data when a database file is read back, and the
// zero byte that ends a table text.
constexpr bool storable_in_database(std::uint8_t byte) {
  return byte != 0x00 && (byte < 0x09 || byte > 0x0D) && byte != 0x1A;
}

bool continuation(std::string_view text, std::size_t position) {
  return position < text.size() && (static_cast<std::uint8_t>(text[position]) & 0xC0U) == 0x80U;
}

}  // namespace

std::string utf8_from_code_page(std::string_view bytes) {
  return glyphs_as_utf8(bytes);
}

char32_t next_utf8(std::string_view text, std::size_t& position, bool& invalid) {
  const auto lead = static_cast<std::uint8_t>(text[position]);
  std::size_t length = 1;
  char32_t value = lead;
  char32_t smallest = 0;
  if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    value = lead & 0x07U;
    smallest = 0x10000;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    value = lead & 0x0FU;
    smallest = 0x800;
  } else if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
    value = lead & 0x1FU;
    smallest = 0x80;
  } else if (lead >= 0x80U) {
    ++position;
    invalid = true;
    return kReplacementCharacter;
  }
  for (std::size_t index = 1; index < length; ++index) {
    if (!continuation(text, position + index)) {
      ++position;
      invalid = true;
      return kReplacementCharacter;
    }
    value = (value << 6U) | (static_cast<std::uint8_t>(text[position + index]) & 0x3FU);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < smallest || surrogate || value > kHighestCharacter) {
    ++position;
    invalid = true;
    return kReplacementCharacter;
  }
  position += length;
  return value;
}

std::string valid_utf8(std::string_view bytes, bool& invalid) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    const std::size_t start = position;
    bool bad = false;
    const char32_t character = next_utf8(bytes, position, bad);
    if (bad) {
      invalid = true;
      append_utf8(text, character);
    } else {
      text.append(bytes.substr(start, position - start));
    }
  }
  return text;
}

CodePageText code_page_from_utf8(std::string_view utf8) {
  CodePageText result;
  result.bytes.reserve(utf8.size());
  std::size_t position = 0;
  while (position < utf8.size()) {
    bool invalid = false;
    const char32_t character = next_utf8(utf8, position, invalid);
    if (invalid) {
      result.invalid_utf8 = true;
      result.bytes.push_back(kStandIn);
      continue;
    }
    if (character >= kFirstAscii && character <= kLastAscii) {
      result.bytes.push_back(static_cast<char>(character));
      continue;
    }
    const std::optional<std::uint8_t> byte = byte_of_glyph(character);
    if (!byte) {
      result.outside_code_page = true;
      result.bytes.push_back(kStandIn);
    } else if (!storable_in_database(*byte)) {
      result.not_storable = true;
      result.bytes.push_back(kStandIn);
    } else {
      result.bytes.push_back(static_cast<char>(*byte));
    }
  }
  return result;
}

}  // namespace addressbook
