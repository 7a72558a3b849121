#include "text/cp437.h"
#include "tests/support/screen_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace addressbook {
namespace {

using testing::unicode_name;

struct GlyphCase {
  std::uint8_t byte;
  char32_t glyph;
};

constexpr GlyphCase kGlyphs[] = {
    {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'},
    {0x09, U'\u25CB'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'},
    {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
    {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9B, U'\u00A2'}, {0x9F, U'\u0192'}, {0xA8, U'\u00BF'},
    {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
    {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xE6, U'\u00B5'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'},
    {0xFF, U'\u00A0'},
};

TEST(CodePage, ShowsEachByteWithItsGlyph) {
  for (const GlyphCase& c : kGlyphs) {
    EXPECT_EQ(glyph_of(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

TEST(CodePage, EveryByteHasItsOwnGlyphExceptZeroShownBlank) {
  std::map<char32_t, int> first_byte_of_glyph;
  for (int byte = 1; byte <= 0xFF; ++byte) {
    const char32_t glyph = glyph_of(static_cast<std::uint8_t>(byte));
    const auto [place, fresh] = first_byte_of_glyph.emplace(glyph, byte);
    EXPECT_TRUE(fresh) << "bytes " << place->second << " and " << byte << " share a glyph";
  }
}

TEST(CodePage, TypedGlyphsTurnBackIntoTheirBytes) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) {
      continue;  // its glyph would type the delete code
    }
    const auto code = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(byte_for_typed(glyph_of(code)), std::optional<std::uint8_t>(code)) << "byte " << byte;
  }
}

TEST(CodePage, CharactersTheCodePageLacksAreRefused) {
  constexpr char32_t kRefused[] = {
      U'\u20AC',      // euro sign
      U'\u00A9',      // copyright sign
      U'\u03B2',      // Greek beta: the code page has only the German sharp s
      U'\u263A',      // the smiley is the glyph of a control code
      U'\u2302',      // the house is the glyph of the delete code
      U'\U0001F600',  // an emoji
      U'\t',         U'\x1B', U'\x7F', U'\u0080', U'\u009B',
  };
  for (const char32_t character : kRefused) {
    EXPECT_EQ(byte_for_typed(character), std::nullopt) << unicode_name(character);
  }
}

TEST(CodePageUtf8, ShowsBytesAsTheirGlyphs) {
  EXPECT_EQ(glyphs_as_utf8(std::string("\x01"
                                       "A\xB0\x00",
                                       4)),
            "\xE2\x98\xBA"
            "A\xE2\x96\x91 ");
  EXPECT_EQ(glyphs_as_utf8(""), "");
}

TEST(CodePageUtf8, KeepsAsciiAndControlCodesAndGivesLettersFrom0x80) {
  EXPECT_EQ(text_as_utf8(std::string("\x01"
                                     "A\x82\xB0\x00\x7F",
                                     6)),
            std::string("\x01"
                        "A\xC3\xA9\xE2\x96\x91\x00\x7F",
                        9));
  EXPECT_EQ(text_as_utf8(""), "");
}

}  // namespace
}  // namespace addressbook
