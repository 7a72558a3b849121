#include "console/backend/pc_key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(PcKeyCodes, KeysWithoutCharacterCodeGiveZeroThenTheirScanCode) {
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

TEST(PcKeyCodes, BackspaceAndEnterKeysGiveTheirCharacterCodes) {
  EXPECT_EQ(codes_for_named_key(NamedKey::backspace), Codes{8});
  EXPECT_EQ(codes_for_named_key(NamedKey::enter), Codes{13});
}

TEST(PcKeyCodes, OtherNamedKeysGiveNothing) {
  EXPECT_EQ(codes_for_named_key(NamedKey::other), Codes{});
}

struct CharacterCase {
  char32_t character;
  Codes codes;
};

TEST(PcKeyCodes, TypedCharactersGiveTheirCodePageByte) {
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

TEST(PcKeyCodes, ControlWithALetterGivesOneToTwentySix) {
  for (char32_t code = 1; code <= 26; ++code) {
    const Codes expected = code == 8 ? Codes{8} : Codes{static_cast<std::uint8_t>(code)};
    EXPECT_EQ(codes_for_character(code), expected) << "Control-" << char('A' + code - 1);
  }
}

TEST(PcKeyCodes, CharactersTheCodePageLacksGiveNothing) {
  for (const char32_t character : {U'\u20AC', U'\u263A', U'\u2302', U'\U0001F600', U'\u0085'}) {
    EXPECT_EQ(codes_for_character(character), Codes{}) << unicode_name(character);
  }
}

// A lone 0 would make the program take the next key as a scan code.
TEST(PcKeyCodes, EveryCharacterThatGivesZeroGivesAScanCodeBehindIt) {
  for (char32_t character = 0; character <= 0x2600; ++character) {
    const Codes codes = codes_for_character(character);
    if (!codes.empty() && codes.front() == kKeyExtended) {
      EXPECT_EQ(codes.size(), 2U) << unicode_name(character);
    }
  }
}

struct HeldKeyCase {
  const char* name;
  NamedKey key;
  Modifiers modifiers;
  Codes codes;
};

// The PC's own numbers, written out: the tables are built from runs of consecutive codes,
// and a run off by one shows here.
TEST(PcKeyCodes, FunctionKeysWithEachModifierGiveTheirOwnScanCodes) {
  constexpr int kPlain[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
  constexpr int kShifted[] = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
  constexpr int kControlled[] = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
  constexpr int kWithAlt[] = {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140};
  for (int number = 1; number <= kFunctionKeys; ++number) {
    const auto at = static_cast<std::size_t>(number - 1);
    const NamedKey key = function_key(number);
    const auto expect = [&](Modifiers modifiers, int scan, const char* held) {
      EXPECT_EQ(codes_for_named_key(key, modifiers), (Codes{0, static_cast<std::uint8_t>(scan)}))
          << held << "F" << number;
    };
    expect(0, kPlain[at], "");
    expect(kShift, kShifted[at], "Shift+");
    expect(kControl, kControlled[at], "Ctrl+");
    expect(kAlt, kWithAlt[at], "Alt+");
  }
}

TEST(PcKeyCodes, EditingKeysHaveOwnCodesWithControlOrAltNotShift) {
  struct EditingCase {
    const char* name;
    NamedKey key;
    int plain;
    int control;
    int alt;
  };
  const EditingCase cases[] = {
      {"Home", NamedKey::home, 71, 119, 151},      {"Up", NamedKey::up, 72, 141, 152},
      {"PageUp", NamedKey::page_up, 73, 132, 153}, {"Left", NamedKey::left, 75, 115, 155},
      {"Right", NamedKey::right, 77, 116, 157},    {"End", NamedKey::end, 79, 117, 159},
      {"Down", NamedKey::down, 80, 145, 160},      {"PageDown", NamedKey::page_down, 81, 118, 161},
      {"Insert", NamedKey::insert, 82, 146, 162},  {"Delete", NamedKey::del, 83, 147, 163},
  };
  const auto scan = [](int code) { return Codes{0, static_cast<std::uint8_t>(code)}; };
  for (const EditingCase& c : cases) {
    EXPECT_EQ(codes_for_named_key(c.key, kShift), scan(c.plain)) << "Shift+" << c.name;
    EXPECT_EQ(codes_for_named_key(c.key, kControl), scan(c.control)) << "Ctrl+" << c.name;
    EXPECT_EQ(codes_for_named_key(c.key, kAlt), scan(c.alt)) << "Alt+" << c.name;
  }
}

TEST(PcKeyCodes, AltWithALetterOrDigitGivesTheScanCodeOfItsKey) {
  constexpr std::string_view kKeys = "abcdefghijklmnopqrstuvwxyz1234567890-=";
  constexpr int kScans[] = {30,  48,  46,  32,  18,  33,  34,  35,  23,  36,  37,  38, 50,
                            49,  24,  25,  16,  19,  31,  20,  22,  47,  17,  45,  21, 44,
                            120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131};
  static_assert(std::size(kScans) == kKeys.size());
  for (std::size_t at = 0; at < kKeys.size(); ++at) {
    const Codes expected{0, static_cast<std::uint8_t>(kScans[at])};
    EXPECT_EQ(codes_for_character(static_cast<char32_t>(kKeys[at]), kAlt), expected)
        << "Alt+" << kKeys[at];
  }
  EXPECT_EQ(codes_for_character(U'Q', kAlt | kShift), (Codes{0, 16}));
  EXPECT_EQ(codes_for_character(U'!', kAlt), Codes{});
}

TEST(PcKeyCodes, TheStrongestModifierDecidesAltThenControlThenShift) {
  const HeldKeyCase cases[] = {
      {"Ctrl+Alt+F1", NamedKey::f1, kControl | kAlt, {0, 104}},
      {"Ctrl+Shift+F1", NamedKey::f1, kControl | kShift, {0, 94}},
      {"Meta+F1 (taken as Alt)", NamedKey::f1, kMeta, {0, 104}},
      {"Shift+Alt+Delete", NamedKey::del, kShift | kAlt, {0, 163}},
  };
  for (const HeldKeyCase& c : cases) {
    EXPECT_EQ(codes_for_named_key(c.key, c.modifiers), c.codes) << c.name;
  }
}

TEST(PcKeyCodes, BackspaceEnterTabAndEscapeWithModifiers) {
  const HeldKeyCase cases[] = {
      {"Ctrl+Backspace", NamedKey::backspace, kControl, {0x7F}},
      {"Alt+Backspace", NamedKey::backspace, kAlt, {0, 14}},
      {"Ctrl+Enter", NamedKey::enter, kControl, {'\n'}},
      {"Alt+Enter", NamedKey::enter, kAlt, {0, 28}},
      {"Tab", NamedKey::horizontal_tab, 0, {'\t'}},
      {"Shift+Tab", NamedKey::horizontal_tab, kShift, {0, 15}},
      {"Ctrl+Tab", NamedKey::horizontal_tab, kControl, {0, 148}},
      {"Alt+Tab", NamedKey::horizontal_tab, kAlt, {0, 165}},
      {"Escape", NamedKey::escape, 0, {27}},
      {"Alt+Escape", NamedKey::escape, kAlt, {0, 1}},
  };
  for (const HeldKeyCase& c : cases) {
    EXPECT_EQ(codes_for_named_key(c.key, c.modifiers), c.codes) << c.name;
  }
}

TEST(PcKeyCodes, AKeyOfEitherKindGivesTheCodesOfItsKind) {
  EXPECT_EQ(codes_for_key(TerminalKey{NamedKey::up, kControl}), (Codes{0, 141}));
  EXPECT_EQ(codes_for_key(TerminalKey{U'a', kControl}), Codes{1});
  EXPECT_EQ(codes_for_key(TerminalKey{U'\u00E9', 0}), Codes{0x82});
}

}  // namespace
}  // namespace addressbook
