#include "exchange/contact_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/letter_folding.h"
#include "model/entry_table.h"
#include "tests/support/utf8_cases.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace addressbook {
namespace {

Contact contact_of(std::string name, std::string address, std::string phone) {
  Contact contact;
  contact.name.text = std::move(name);
  if (!address.empty()) contact.addresses.push_back({{std::move(address)}});
  if (!phone.empty()) contact.phones.push_back({{std::move(phone)}});
  return contact;
}

std::vector<LossKind> kinds(const ContactEntry& entry) {
  std::vector<LossKind> found;
  for (const Loss& loss : entry.losses) found.push_back(loss.kind);
  return found;
}

std::vector<std::string> words(const ContactEntry& entry) {
  std::vector<std::string> found;
  for (const Loss& loss : entry.losses) found.push_back(loss.words);
  return found;
}

using enum LossKind;

TEST(ContactEntry, PhoneTextsBecomeNumbersOrLosses) {
  struct Case {
    const char* text;
    std::int64_t stored;
    std::vector<LossKind> losses;
  };
  const Case cases[] = {
      {"5551234", 5551234, {}},
      {"(555) 123-4.5", 55512345, {}},
      {"tel:555-1234", 5551234, {}},
      {"-5", -5, {}},
      {"0", 0, {}},
      {"999999999999999", 999999999999999, {}},
      {"+1\xC2\xA0"
       "555\xE2\x80\x91"
       "1234",
       15551234,
       {leading_plus}},
      {"1234567890123456", 123456789012345, {phone_cut}},
      {"+1 555 1234", 15551234, {leading_plus}},
      {"0042", 42, {leading_zero}},
      {"+0042", 42, {leading_plus, leading_zero}},
      {"00", 0, {leading_zero}},
      {"555 1234 ext 9", 5551234, {phone_part}},
      {"-0", 0, {phone_part}},
      {"+", 0, {phone_not_a_number}},
      {"n/a", 0, {phone_not_a_number}},
      {"--", 0, {no_phone}},
      {"", 0, {no_phone}},
  };
  for (const Case& c : cases) {
    const ContactEntry entry = entry_of_contact(contact_of("Ann", "Hill", c.text));
    EXPECT_EQ(entry.phone, c.stored) << "phone \"" << c.text << '"';
    EXPECT_EQ(kinds(entry), c.losses) << "phone \"" << c.text << '"';
  }
}

TEST(ContactEntry, ALossSaysWhatWasKeptAndWhatWasDropped) {
  Contact contact = contact_of("Ann", "Hill", "");
  contact.phones = {{{"5551234"}, ValueKind::home}, {{"+1 408 555 5270"}, ValueKind::mobile}};
  EXPECT_EQ(words(entry_of_contact(contact)),
            (std::vector<std::string>{"kept the mobile number 14085555270; left out 5551234 (home)",
                                      "the leading + of +1 408 555 5270 is not kept"}));
  EXPECT_EQ(words(entry_of_contact(contact_of("Ann", "Hill", "0221 123456"))),
            (std::vector<std::string>{"the leading 0 of 0221 123456 is not kept"}));
  EXPECT_EQ(words(entry_of_contact(contact_of("", "", "555 1234 ext 9"))),
            (std::vector<std::string>{"no name: stored as \"-\"", "no address: stored as \"-\"",
                                      "only 5551234 of 555 1234 ext 9 is kept"}));
  EXPECT_EQ(words(entry_of_contact(contact_of("Ann", "Hill", ""))),
            (std::vector<std::string>{"no phone number: stored as 0"}));
  EXPECT_EQ(words(entry_of_contact(contact_of("Bartholomew Fitzgerald", "Hill", "1"))),
            (std::vector<std::string>{
                "the name is cut to its first 20 characters: \"Bartholomew Fitzgera\""}));
  EXPECT_EQ(
      words(entry_of_contact(contact_of("\xC5\x81ukasz \xE6\x9D\x8E", "Hill", "1"))),
      (std::vector<std::string>{"the name \"\xC5\x81ukasz \xE6\x9D\x8E\" is stored as "
                                "\"Lukasz ?\" (code page 437 has no \xC5\x81, \xE6\x9D\x8E)"}));
  EXPECT_EQ(words(entry_of_contact(contact_of("A\nn\tn", "Hill", "1"))),
            (std::vector<std::string>{"the name \"A?n?n\" is stored with \"?\" for characters a "
                                      "database file cannot hold"}));
}

TEST(ContactEntry, AReportShowsNoCharacterThatControlsATerminal) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string sixty(60, 'a');
  const Case cases[] = {
      {"Ann\x1B[2J\tHill\x7F", "Ann?[2J?Hill?"},
      // U+009B, which a terminal in Latin-1 takes as the one-byte CSI.
      {"Ann\xC2\x9B"
       "2J",
       "Ann?2J"},
      {"Z\xC3\xBC\xC2\xA0\xE6\x9D\x8E", "Z\xC3\xBC\xC2\xA0\xE6\x9D\x8E"},
      {"A\xFF", "A?"},
      {sixty, sixty},
      {sixty + "b", sixty + "..."},
      {sixty.substr(1) + "\xC3\xBC", sixty.substr(1) + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_value(c.text), c.shown) << c.text;
  EXPECT_EQ(quoted_value("Ann", true), "\"Ann...\"");
}

TEST(ContactEntry, ThePreferredNumberIsKeptElseMobileHomeWorkOther) {
  struct Case {
    const char* label;
    std::vector<ContactValue> phones;
    std::int64_t kept;
    const char* words;
  };
  const Case cases[] = {
      {"by kind",
       {{{"4"}, ValueKind::other},
        {{"3"}, ValueKind::work},
        {{"2"}, ValueKind::home},
        {{"1"}, ValueKind::mobile}},
       1,
       "kept the mobile number 1; left out 4 (other), 3 (work), 2 (home)"},
      {"preferred over its kind",
       {{{"1"}, ValueKind::mobile}, {{"2"}, ValueKind::work, 1}},
       2,
       "kept the work number 2; left out 1 (mobile)"},
      {"the lower preference number",
       {{{"1"}, ValueKind::other, 2}, {{"2"}, ValueKind::other, 1}},
       2,
       "kept the preferred number 2; left out 1 (other)"},
      {"fax and pager after other",
       {{{"1"}, ValueKind::fax}, {{"2"}, ValueKind::pager}, {{"3"}, ValueKind::other}},
       3,
       "kept the number 3; left out 1 (fax), 2 (pager)"},
      {"the first of one kind",
       {{{"1"}, ValueKind::home}, {{"2"}, ValueKind::home}},
       1,
       "kept the home number 1; left out 2 (home)"},
  };
  for (const Case& c : cases) {
    Contact contact = contact_of("Ann", "Hill", "");
    contact.phones = c.phones;
    const ContactEntry entry = entry_of_contact(contact);
    EXPECT_EQ(entry.phone, c.kept) << c.label;
    EXPECT_EQ(words(entry), std::vector<std::string>{c.words}) << c.label;
  }
  Contact many = contact_of("Ann", "", "");
  many.addresses = {{{"1 Work Rd"}, ValueKind::work}, {{"12 Hill St"}, ValueKind::home}};
  many.addresses_not_kept.by_kind[static_cast<std::size_t>(ValueKind::work)] = 2;
  many.addresses_not_kept.by_kind[static_cast<std::size_t>(ValueKind::other)] = 1;
  const ContactEntry entry = entry_of_contact(many);
  EXPECT_EQ(entry.address, "12 Hill St");
  EXPECT_EQ(words(entry),
            (std::vector<std::string>{
                "kept the home address \"12 Hill St\"; left out \"1 Work Rd\" (work), "
                "and 3 more (2 work, 1 other)",
                "no phone number: stored as 0"}));
}

TEST(ContactEntry, TextsMeetTheTableLimitsAndCodePage) {
  struct Case {
    const char* label;
    std::string name, address;
    std::string stored_name, stored_address;
    std::vector<LossKind> losses;
  };
  const std::string twenty(kNameLimit, 'n');
  const std::string hundred(kAddressLimit, 'a');
  std::string twenty_umlauts;
  for (int count = 0; count < kNameLimit; ++count) twenty_umlauts += "\xC3\xBC";
  const Case cases[] = {
      {"at the limits", twenty, hundred, twenty, hundred, {}},
      {"one byte over", twenty + "x", hundred + "y", twenty, hundred, {name_cut, address_cut}},
      // Twenty characters of two UTF-8 bytes each are twenty code page bytes.
      {"code page letters",
       twenty_umlauts,
       "\xE2\x95\x90 Hill",
       std::string(kNameLimit, '\x81'),
       "\xCD Hill",
       {}},
      {"no byte for it", "Ann \xE2\x82\xAC", "Hill", "Ann ?", "Hill", {name_changed}},
      {"the nearest letters: \xC5\x82, \xC3\x98, \xC4\x9F, \xC5\x92, \xE2\x80\x99",
       "\xC5\x81ukasz \xC3\x98 \xC4\x9F",
       "\xC5\x92uvre d\xE2\x80\x99or",
       "Lukasz O g",
       "OEuvre d'or",
       {name_changed, address_changed}},
      {"a tab and the glyph of a tab",
       "A\tB",
       "\xE2\x97\x8B",
       "A?B",
       "?",
       {name_changed, address_changed}},
      {"folded past the limit",
       "\xC5\x92" + std::string(19, 'x'),
       "Hill",
       "OE" + std::string(18, 'x'),
       "Hill",
       {name_changed, name_cut}},
      {"empty", "", "", "-", "-", {no_name, no_address}},
  };
  for (const Case& c : cases) {
    const ContactEntry entry = entry_of_contact(contact_of(c.name, c.address, "1"));
    EXPECT_EQ(entry.name, c.stored_name) << c.label;
    EXPECT_EQ(entry.address, c.stored_address) << c.label;
    EXPECT_EQ(kinds(entry), c.losses) << c.label;
  }
}

TEST(ContactEntry, CutInvalidAndSeveralValuesAreReported) {
  Contact contact = contact_of("Ann", "Hill", "1");
  contact.name.cut = true;
  contact.addresses.front().text.invalid = true;
  contact.phones.push_back({{"2"}});
  contact.addresses.push_back({{"Dale"}});
  contact.addresses.push_back({{"Town"}});
  const ContactEntry entry = entry_of_contact(contact);
  EXPECT_EQ(kinds(entry),
            (std::vector<LossKind>{name_cut, other_addresses, address_changed, other_phones}));
  EXPECT_FALSE(entry.empty);
  EXPECT_TRUE(entry_of_contact(Contact{}).empty);
}

TEST(LetterFolding, LettersWithMarksBecomeTheirLetterAndOthersNothing) {
  const std::pair<char32_t, std::u32string> cases[] = {
      {U'\u0141', U"L"},      {U'\u0142', U"l"}, {U'\u00D8', U"O"},   {U'\u011F', U"g"},
      {U'\u1EC7', U"e"},      {U'\u0219', U"s"}, {U'\u01FF', U"o"},   {U'\u0152', U"OE"},
      {U'\u03AC', U"\u03B1"}, {U'\u2014', U"-"}, {U'\u2026', U"..."}, {U'\u674E', U""},
      {U'\u00DE', U""},       {U'\u0416', U""},
  };
  for (const auto& [character, nearest] : cases) {
    EXPECT_EQ(nearest_letters(character), nearest)
        << "U+" << std::hex << static_cast<unsigned>(character);
  }
}

TEST(CodePageText, EveryStorableByteComesBackFromItsUtf8) {
  for (unsigned byte = 1; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    const CodePageText back = code_page_from_utf8(glyphs_as_utf8(bytes));
    const bool storable = byte != 0x1A && (byte < 0x09 || byte > 0x0D);
    EXPECT_EQ(back.not_storable, !storable) << "byte " << byte;
    if (storable) {
      EXPECT_EQ(back.bytes, bytes) << "byte " << byte;
    }
    EXPECT_TRUE(back.folded.empty() && back.missing.empty() && !back.invalid_utf8)
        << "byte " << byte;
  }
}

TEST(CodePageText, BytesThatAreNotUtf8AreMarked) {
  for (const std::string_view bad :
       {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    const CodePageText text = code_page_from_utf8(bad);
    EXPECT_TRUE(text.invalid_utf8) << "bytes of length " << bad.size();
  }
}

// A contact's text is read as every reader of UTF-8 reads it: each byte that is not UTF-8 is
// one U+FFFD, which is one "?" in the table.
TEST(CodePageText, Utf8IsReadAsTheOtherReadersReadItOneByteAtATime) {
  for (const testing::Utf8Case& c : testing::utf8_cases()) {
    std::string expected;
    std::string expected_bytes;
    for (const char32_t character : c.text) {
      std::string one;
      append_utf8(one, character);
      expected += one;
      expected_bytes += code_page_from_utf8(one).bytes;
    }
    const bool any_invalid = c.text.find(kReplacementCharacter) != std::u32string::npos;
    bool invalid = false;
    EXPECT_EQ(valid_utf8(c.bytes, invalid), expected) << c.name;
    EXPECT_EQ(invalid, any_invalid) << c.name;
    const CodePageText table = code_page_from_utf8(c.bytes);
    EXPECT_EQ(table.bytes, expected_bytes) << c.name;
    EXPECT_EQ(table.invalid_utf8, any_invalid) << c.name;
  }
}

TEST(CodePageText, UnnamedBytesAreUtf8OrElseWindows1252) {
  struct Case {
    std::string bytes;
    std::string text;
    bool invalid;
  };
  const Case cases[] = {
      {"M\xC3\xBCller", "M\xC3\xBCller", false},
      {"M\xFCller", "M\xC3\xBCller", false},
      {"O\x92Neill \x80", "O\xE2\x80\x99Neill \xE2\x82\xAC", false},
      {"\x81\xFC", "\xEF\xBF\xBD\xC3\xBC", true},
  };
  for (const Case& c : cases) {
    bool invalid = false;
    EXPECT_EQ(utf8_from_unnamed(c.bytes, invalid), c.text) << c.bytes;
    EXPECT_EQ(invalid, c.invalid) << c.bytes;
  }
}

}  // namespace
}  // namespace addressbook

namespace addressbook {
namespace {

// Letters of other scripts are written in Latin letters by ICU, and the report gives the
// original; without ICU they are '?' as before, and the report says why.
TEST(ContactEntry, OtherScriptsAreWrittenInLatinLettersOrSaidToBeMissing) {
  struct Case {
    std::string name;
    std::string stored;
    std::string stored_without_icu;
  };
  const Case cases[] = {
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",
       "Ivan Petrov", "???? ??????"},
      {"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", "wang xiao ming", "???"},
      // Greek letters the code page has (\xCE\xB1, \xCF\x80) go with their word.
      {"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x82 \xCE\xA0\xCE\xB1\xCF\x80\xCF\x80\xCE\xAC\xCF\x82",
       "Nikos Pappas", "????? ?\xE0\xE3\xE3\xE0?"},
      // Letters the code page has keep their own bytes beside a transliterated run.
      {"J\xC3\xBCrgen \xD0\x9F", "J\x81rgen P", "J\x81rgen ?"},
  };
  for (const Case& c : cases) {
    LatinLetters latin;
    const ContactEntry entry = entry_of_contact(contact_of(c.name, "Hill", "1"), &latin);
    EXPECT_EQ(entry.name, c.stored) << c.name;
    ASSERT_EQ(entry.losses.size(), 1U) << c.name;
    EXPECT_NE(entry.losses[0].words.find(": written in Latin letters)"), std::string::npos)
        << entry.losses[0].words;
    EXPECT_NE(entry.losses[0].words.find(quoted_value(c.name)), std::string::npos)
        << entry.losses[0].words;

    LatinLetters missing("libicu-not-installed.so");
    const ContactEntry fallback = entry_of_contact(contact_of(c.name, "Hill", "1"), &missing);
    EXPECT_EQ(fallback.name, c.stored_without_icu) << c.name;
    ASSERT_EQ(fallback.losses.size(), 1U) << c.name;
    EXPECT_NE(fallback.losses[0].words.find(
                  ", and without ICU's library here they are not written in Latin letters)"),
              std::string::npos)
        << fallback.losses[0].words;
  }
}

}  // namespace
}  // namespace addressbook
