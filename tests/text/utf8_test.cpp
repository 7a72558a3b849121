#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/screen_text.h"
#include "tests/support/utf8_cases.h"

namespace addressbook {
namespace {

using testing::shown_bytes;
using testing::unicode_name;
using testing::utf8_cases;
using Step = Utf8Decoder::Step;

struct EncodingCase {
  char32_t character;
  const char* utf8;
};

constexpr EncodingCase kEncodingCases[] = {
    {U'A', "A"},
    {U'\x7F', "\x7F"},
    {U'\u0080', "\xC2\x80"},
    {U'\u00E9', "\xC3\xA9"},
    {U'\u07FF', "\xDF\xBF"},
    {U'\u0800', "\xE0\xA0\x80"},
    {U'\u263A', "\xE2\x98\xBA"},
    {U'\u2591', "\xE2\x96\x91"},
    {U'\uFFFD', "\xEF\xBF\xBD"},
    {U'\U00010000', "\xF0\x90\x80\x80"},
    {U'\U0001F600', "\xF0\x9F\x98\x80"},
};

TEST(Utf8, EncodesOneToFourBytes) {
  for (const EncodingCase& c : kEncodingCases) {
    std::string out = "x";
    append_utf8(out, c.character);
    EXPECT_EQ(out, std::string("x") + c.utf8) << unicode_name(c.character);
  }
}

// Every character Unicode holds comes back from its bytes whole, and alone.
TEST(Utf8, EveryCharacterDecodesFromItsOwnBytes) {
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    if (!is_unicode_scalar(character)) continue;
    std::string bytes;
    append_utf8(bytes, character);
    std::size_t position = 0;
    bool invalid = false;
    ASSERT_EQ(next_utf8(bytes, position, invalid), character) << unicode_name(character);
    ASSERT_EQ(position, bytes.size()) << unicode_name(character);
    ASSERT_FALSE(invalid) << unicode_name(character);
  }
}

// The whole-text form: one U+FFFD a byte for what is not UTF-8.
TEST(Utf8, TextGivesUpOneByteAtATime) {
  for (const testing::Utf8Case& c : utf8_cases()) {
    std::u32string text;
    bool invalid = false;
    for (std::size_t position = 0; position < c.bytes.size();) {
      text.push_back(next_utf8(c.bytes, position, invalid));
    }
    EXPECT_EQ(text, c.text) << c.name << ": " << shown_bytes(c.bytes);
    EXPECT_EQ(invalid, c.text.find(kReplacementCharacter) != std::u32string::npos) << c.name;
  }
}

// The step form, as a reader of bytes in pieces uses it: a first byte that starts nothing is
// refused alone, and a byte that shows the bytes held can never complete is taken afresh.
TEST(Utf8, ByteByByteTheBytesHeldBreakOffTogether) {
  for (const testing::Utf8Case& c : utf8_cases()) {
    Utf8Decoder decoder;
    std::u32string read;
    for (std::size_t at = 0; at < c.bytes.size(); ++at) {
      switch (decoder.take(static_cast<std::uint8_t>(c.bytes[at]))) {
        case Step::character:
          read.push_back(decoder.character());
          break;
        case Step::more:
          EXPECT_TRUE(decoder.holds()) << c.name;
          break;
        case Step::not_a_start:
          read.push_back(kReplacementCharacter);
          break;
        case Step::cut_short:
          EXPECT_FALSE(decoder.holds()) << c.name;
          read.push_back(kReplacementCharacter);
          --at;
          break;
      }
    }
    if (decoder.holds()) read.push_back(kReplacementCharacter);
    EXPECT_EQ(read, c.keys) << c.name << ": " << shown_bytes(c.bytes);
  }
}

// Waiting for bytes that can never come would hold a key back for nothing.
TEST(Utf8, TheFirstByteThatRulesACharacterOutIsRefused) {
  struct Case {
    const char* name;
    std::string_view taken;  // each taken as more
    std::uint8_t refused;
  };
  const Case cases[] = {
      {"overlong after E0", "\xE0", 0x9F},
      {"overlong after F0", "\xF0", 0x8F},
      {"a surrogate after ED", "\xED", 0xA0},
      {"past U+10FFFF after F4", "\xF4", 0x90},
      {"ASCII inside a character", "\xE2\x82", 'a'},
      {"a first byte inside a character", "\xF0\x9F", 0xC3},
  };
  for (const Case& c : cases) {
    Utf8Decoder decoder;
    for (const char byte : c.taken) {
      EXPECT_EQ(decoder.take(static_cast<std::uint8_t>(byte)), Step::more) << c.name;
    }
    EXPECT_EQ(decoder.take(c.refused), Step::cut_short) << c.name;
    EXPECT_EQ(decoder.take('a'), Step::character) << c.name;  // and starts afresh
  }
  for (const unsigned byte : {0x80U, 0xBFU, 0xC0U, 0xC1U, 0xF5U, 0xFFU}) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.take(static_cast<std::uint8_t>(byte)), Step::not_a_start) << byte;
    EXPECT_FALSE(decoder.holds()) << byte;
  }
}

TEST(Utf8, ACutDropsOnlyTheCharacterItEndsIn) {
  struct Case {
    std::string_view bytes;
    std::string_view kept;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\xC3", "a"},
      {"a\xE2\x82", "a"},
      {"\xF0\x9F\x98", ""},
      {"a\xC3\xA9", "a\xC3\xA9"},
      {"a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
      // Bytes that are not UTF-8 in any case stay, to be reported as such.
      {"\x80\x80\x80\x80", "\x80\x80\x80\x80"},
      {"a\xC0", "a\xC0"},
      {"a\xE0\x80", "a\xE0\x80"},
      {"a\xFF", "a\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(without_cut_character(c.bytes), c.kept) << shown_bytes(c.bytes);
  }
}

TEST(Utf8, OnlyScalarValuesAreCharacters) {
  EXPECT_TRUE(is_unicode_scalar(0));
  EXPECT_TRUE(is_unicode_scalar(0xD7FF));
  EXPECT_FALSE(is_unicode_scalar(0xD800));
  EXPECT_FALSE(is_unicode_scalar(0xDFFF));
  EXPECT_TRUE(is_unicode_scalar(0xE000));
  EXPECT_TRUE(is_unicode_scalar(0x10FFFF));
  EXPECT_FALSE(is_unicode_scalar(0x110000));
}

}  // namespace
}  // namespace addressbook
