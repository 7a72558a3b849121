#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// The PC's standard 8-bit code page: every byte a cell can hold has a glyph, control codes
// included (1 is a smiley face).
char32_t glyph_of(std::uint8_t byte);

// The byte whose glyph character is, the glyphs of control codes included; nothing when the
// code page lacks it. ASCII characters are their own bytes.
std::optional<std::uint8_t> byte_of_glyph(char32_t character);

// The byte a typed character stands for, or nothing when the code page lacks it. Only
// printable characters map; control codes arrive as keys, not as typed glyphs.
std::optional<std::uint8_t> byte_for_typed(char32_t character);

// The glyphs of bytes as UTF-8 text, as the screen shows them.
std::string glyphs_as_utf8(std::string_view bytes);

// Code page text as UTF-8 for the system, as a file name: ASCII as it is, its control codes
// included, and the code page's letters from byte 0x80 on.
std::string text_as_utf8(std::string_view bytes);

}  // namespace addressbook
