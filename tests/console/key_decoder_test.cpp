#include "console/backend/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "console/key_source.h"
#include "tests/support/screen_text.h"

namespace addressbook {
namespace {

using testing::unicode_name;

using Codes = std::vector<std::uint8_t>;

struct NamedKeyCase {
  NamedKey key;
  Codes codes;
};

TEST(KeyDecoder, KeysWithoutCharacterCodeGiveZeroThenTheirScanCode) {
  const NamedKeyCase cases[] = {
      {NamedKey::f1, {0, 59}},   {NamedKey::f2, {0, 60}},        {NamedKey::f3, {0, 61}},
      {NamedKey::f4, {0, 62}},   {NamedKey::f5, {0, 63}},        {NamedKey::f6, {0, 64}},
      {NamedKey::f7, {0, 65}},   {NamedKey::f8, {0, 66}},        {NamedKey::f9, {0, 67}},
      {NamedKey::f10, {0, 68}},  {NamedKey::f11, {0, 133}},      {NamedKey::f12, {0, 134}},
      {NamedKey::home, {0, 71}}, {NamedKey::up, {0, 72}},        {NamedKey::page_up, {0, 73}},
      {NamedKey::left, {0, 75}}, {NamedKey::right, {0, 77}},     {NamedKey::end, {0, 79}},
      {NamedKey::down, {0, 80}}, {NamedKey::page_down, {0, 81}}, {NamedKey::insert, {0, 82}},
      {NamedKey::del, {0, 83}},
  };
  for (const NamedKeyCase& c : cases) {
    EXPECT_EQ(codes_for_named_key(c.key), c.codes) << "named key " << static_cast<int>(c.key);
  }
}

TEST(KeyDecoder, BackspaceAndEnterKeysGiveTheirCharacterCodes) {
  EXPECT_EQ(codes_for_named_key(NamedKey::backspace), Codes{8});
  EXPECT_EQ(codes_for_named_key(NamedKey::enter), Codes{13});
}

TEST(KeyDecoder, OtherNamedKeysGiveNothing) {
  EXPECT_EQ(codes_for_named_key(NamedKey::other), Codes{});
}

struct CharacterCase {
  char32_t character;
  Codes codes;
};

TEST(KeyDecoder, TypedCharactersGiveTheirCodePageByte) {
  const CharacterCase cases[] = {
      {U'a', {'a'}},       {U' ', {' '}},
      {U'~', {'~'}},       {U'\r', {13}},
      {U'\x1B', {27}},     {U'\b', {8}},
      {U'\u00E9', {0x82}}, {U'\u00C7', {0x80}},
      {U'\u00A0', {0xFF}}, {U'\u2591', {0xB0}},
      {U'\u00DF', {0xE1}}, {U'\x7F', {8}},  // the Backspace key of many terminals
      {U'\0', {0, 3}},                      // Control-@, as the PC reports it
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(codes_for_character(c.character), c.codes) << unicode_name(c.character);
  }
}

TEST(KeyDecoder, ControlWithALetterGivesOneToTwentySix) {
  for (char32_t code = 1; code <= 26; ++code) {
    const Codes expected = code == 8 ? Codes{8} : Codes{static_cast<std::uint8_t>(code)};
    EXPECT_EQ(codes_for_character(code), expected) << "Control-" << char('A' + code - 1);
  }
}

TEST(KeyDecoder, CharactersTheCodePageLacksGiveNothing) {
  for (const char32_t character : {U'\u20AC', U'\u263A', U'\u2302', U'\U0001F600', U'\u0085'}) {
    EXPECT_EQ(codes_for_character(character), Codes{}) << unicode_name(character);
  }
}

// A lone 0 would make the program take the next key as a scan code.
TEST(KeyDecoder, EveryCharacterThatGivesZeroGivesAScanCodeBehindIt) {
  for (char32_t character = 0; character <= 0x2600; ++character) {
    const Codes codes = codes_for_character(character);
    if (!codes.empty() && codes.front() == kKeyExtended) {
      EXPECT_EQ(codes.size(), 2U) << unicode_name(character);
    }
  }
}

}  // namespace
}  // namespace addressbook
