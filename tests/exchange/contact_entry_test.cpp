#include "exchange/contact_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/code_page_text.h"
#include "model/entry_table.h"

namespace addressbook {
namespace {

Contact contact_of(std::string name, std::string address, std::string phone) {
  Contact contact;
  contact.name.text = std::move(name);
  contact.address.text = std::move(address);
  contact.address_count = contact.address.text.empty() ? 0 : 1;
  contact.phone.text = std::move(phone);
  contact.phone_count = contact.phone.text.empty() ? 0 : 1;
  return contact;
}

using enum EntryProblem;

TEST(ContactEntry, PhoneTextsBecomeNumbersOrReasons) {
  struct Case {
    const char* text;
    std::int64_t stored;
    std::vector<EntryProblem> problems;
  };
  const Case cases[] = {
      {"5551234", 5551234, {}},
      {"(555) 123-4.5", 55512345, {}},
      {"tel:555-1234", 5551234, {}},
      {"-5", -5, {}},
      {"0", 0, {}},
      {"999999999999999", 999999999999999, {}},
      {"1234567890123456", 123456789012345, {phone_too_long}},
      {"+1 555 1234", 15551234, {phone_leading_plus}},
      {"0042", 42, {phone_leading_zero}},
      {"+0042", 42, {phone_leading_plus, phone_leading_zero}},
      {"555 1234 ext 9", 5551234, {phone_not_one_number}},
      {"-0", 0, {phone_not_one_number}},
      {"+", 0, {phone_not_one_number}},
      {"--", 0, {no_phone}},
      {"", 0, {no_phone}},
  };
  for (const Case& c : cases) {
    const ContactEntry entry = entry_of_contact(contact_of("Ann", "Hill", c.text));
    EXPECT_EQ(entry.phone, c.stored) << "phone \"" << c.text << '"';
    EXPECT_EQ(entry.problems, c.problems) << "phone \"" << c.text << '"';
  }
}

TEST(ContactEntry, TextsMeetTheTableLimitsAndCodePage) {
  struct Case {
    const char* label;
    std::string name, address;
    std::string stored_name, stored_address;
    std::vector<EntryProblem> problems;
  };
  const std::string twenty(kNameLimit, 'n');
  const std::string hundred(kAddressLimit, 'a');
  std::string twenty_umlauts;
  for (int count = 0; count < kNameLimit; ++count) twenty_umlauts += "\xC3\xBC";
  const Case cases[] = {
      {"at the limits", twenty, hundred, twenty, hundred, {}},
      {"one byte over",
       twenty + "x",
       hundred + "y",
       twenty,
       hundred,
       {name_too_long, address_too_long}},
      // Twenty characters of two UTF-8 bytes each are twenty code page bytes.
      {"code page letters",
       twenty_umlauts,
       "\xE2\x95\x90 Hill",
       std::string(kNameLimit, '\x81'),
       "\xCD Hill",
       {}},
      {"no byte for it", "Ann \xE2\x82\xAC", "Hill", "Ann ?", "Hill", {outside_code_page}},
      {"a tab and the glyph of a tab",
       "A\tB",
       "\xE2\x97\x8B",
       "A?B",
       "?",
       {outside_code_page, not_storable_character}},
      {"empty", "", "", "-", "-", {no_name, no_address}},
  };
  for (const Case& c : cases) {
    const ContactEntry entry = entry_of_contact(contact_of(c.name, c.address, "1"));
    EXPECT_EQ(entry.name, c.stored_name) << c.label;
    EXPECT_EQ(entry.address, c.stored_address) << c.label;
    EXPECT_EQ(entry.problems, c.problems) << c.label;
  }
}

TEST(ContactEntry, CutInvalidAndSeveralValuesAreReported) {
  Contact contact = contact_of("Ann", "Hill", "1");
  contact.name.cut = true;
  contact.address.invalid = true;
  contact.phone_count = 2;
  contact.address_count = 3;
  EXPECT_EQ(
      entry_of_contact(contact).problems,
      (std::vector<EntryProblem>{name_too_long, invalid_text, several_addresses, several_phones}));
  contact.phone_preferred = true;
  EXPECT_EQ(describe(several_phones, contact), "several phone numbers (the preferred one is used)");
  EXPECT_EQ(describe(name_too_long, contact), "a name longer than 20 bytes");
}

TEST(CodePageText, EveryStorableByteComesBackFromItsUtf8) {
  for (unsigned byte = 1; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    const CodePageText back = code_page_from_utf8(utf8_from_code_page(bytes));
    const bool storable = byte != 0x1A && (byte < 0x09 || byte > 0x0D);
    EXPECT_EQ(back.not_storable, !storable) << "byte " << byte;
    if (storable) {
      EXPECT_EQ(back.bytes, bytes) << "byte " << byte;
    }
    EXPECT_FALSE(back.outside_code_page || back.invalid_utf8) << "byte " << byte;
  }
}

TEST(CodePageText, BytesThatAreNotUtf8AreMarked) {
  for (const std::string_view bad :
       {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    const CodePageText text = code_page_from_utf8(bad);
    EXPECT_TRUE(text.invalid_utf8) << "bytes of length " << bad.size();
  }
}

}  // namespace
}  // namespace addressbook
