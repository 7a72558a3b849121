#include "text/utf8.h"

#include <algorithm>

namespace addressbook {

namespace {

constexpr std::uint8_t kFirstNonAscii = 0x80;

}  // namespace

char32_t next_utf8(std::string_view text, std::size_t& position, bool& invalid) {
  const auto lead = static_cast<std::uint8_t>(text[position]);
  if (lead < kFirstNonAscii) {
    ++position;
    return lead;
  }
  Utf8Decoder decoder;
  for (std::size_t at = position; at < text.size(); ++at) {
    const Utf8Decoder::Step step = decoder.take(static_cast<std::uint8_t>(text[at]));
    if (step == Utf8Decoder::Step::character) {
      position = at + 1;
      return decoder.character();
    }
    if (step != Utf8Decoder::Step::more) break;
  }
  // Only the first byte is given up: the next may start a character of its own.
  ++position;
  invalid = true;
  return kReplacementCharacter;
}

void append_utf8(std::string& out, char32_t character) {
  const auto unit = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (character < 0x80) {
    unit(character);
  } else if (character < 0x800) {
    unit(0xC0 | (character >> 6));
    unit(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    unit(0xE0 | (character >> 12));
    unit(0x80 | ((character >> 6) & 0x3F));
    unit(0x80 | (character & 0x3F));
  } else {
    unit(0xF0 | (character >> 18));
    unit(0x80 | ((character >> 12) & 0x3F));
    unit(0x80 | ((character >> 6) & 0x3F));
    unit(0x80 | (character & 0x3F));
  }
}

std::string valid_utf8(std::string_view bytes, bool& invalid) {
  // Most text is ASCII throughout, and is UTF-8 as it is.
  std::size_t position = static_cast<std::size_t>(
      std::find_if(bytes.begin(), bytes.end(),
                   [](char byte) { return static_cast<std::uint8_t>(byte) >= kFirstNonAscii; }) -
      bytes.begin());
  std::string text(bytes.substr(0, position));
  text.reserve(bytes.size());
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

std::string_view without_cut_character(std::string_view bytes) {
  // The last character starts at most three bytes from the end; from its first byte the
  // decoder tells whether the bytes stop inside it.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const std::size_t start = bytes.size() - back;
    if (is_utf8_continuation(bytes[start])) continue;
    Utf8Decoder decoder;
    Utf8Decoder::Step step = Utf8Decoder::Step::more;
    for (std::size_t at = start; at < bytes.size() && step == Utf8Decoder::Step::more; ++at) {
      step = decoder.take(static_cast<std::uint8_t>(bytes[at]));
    }
    return step == Utf8Decoder::Step::more ? bytes.substr(0, start) : bytes;
  }
  return bytes;
}

}  // namespace addressbook
