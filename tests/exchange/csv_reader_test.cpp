#include "exchange/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact_entry.h"
#include "exchange/vcard_reader.h"
#include "tests/exchange/read_in_pieces.h"

namespace addressbook {
namespace {

Read read_csv(std::string_view text, std::size_t piece) {
  return read_in_pieces<CsvReader>(text, piece);
}

struct Row {
  std::string name, address, phone;
  int phones;
  std::size_t line;
};

// The value a table entry keeps of several, or nothing.
std::string kept_text(const std::vector<ContactValue>& values) {
  return values.empty() ? std::string() : values[chosen_value(values)].text.text;
}

TEST(CsvReader, HeaderNamesTheColumnsInAnyOrderAndCase) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"the export's own",
       "name,address,phone\r\nAnn,Hill,5551234\r\nBob,\"Dale, Town\",-5\r\n",
       {{"Ann", "Hill", "5551234", 1, 2}, {"Bob", "Dale, Town", "-5", 1, 3}}},
      {"common names, other columns, LF, no last line end",
       "\xEF\xBB\xBF"
       "E-mail,Full Name,Mobile Phone,Home Address,Home Phone\nx@y,Ann Smith,555 1,"
       "\"12 \"\"Hill\"\"\nSt\",556\n,,,,\nz,Bob,,Dale",
       {{"Ann Smith", "12 \"Hill\", St", "555 1", 2, 2}, {"Bob", "Dale", "", 0, 5}}},
      {"short rows and a blank line",
       "Phone,Name\r\n1\r\n\r\n2,Bo\r\n",
       {{"", "", "1", 1, 2}, {"Bo", "", "2", 1, 4}}},
      {"CR alone ends rows, inside quotes too",
       "name,address,phone\rAnn,Hill,1\rBob,\"Dale\rTown\",2\r\n\rCy,\"A\r\nB\",3",
       {{"Ann", "Hill", "1", 1, 2}, {"Bob", "Dale, Town", "2", 1, 3}, {"Cy", "A, B", "3", 1, 6}}},
      {"semicolons, when the first row has no comma",
       "First Name;Last Name;Mobile Phone;Home Street;Home City\nHans;Meier;0170 1;Bahnhofstr. 5;"
       "\"Z\xFCrich; Stadt\"\n",
       {{"Hans Meier", "Bahnhofstr. 5, Z\xC3\xBCrich; Stadt", "0170 1", 1, 2}}},
      {"tabs, when the first row has neither outside quotes",
       "\"Full Name\"\tPhone\t\"Note;s, more\"\nAnn, Jr\t1\tx;y\n",
       {{"Ann, Jr", "", "1", 1, 2}}},
      {"a comma wins over semicolons", "name,x;y,phone\nAnn;1,a;b,2\n", {{"Ann;1", "", "2", 1, 2}}},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {c.text.size(), std::size_t{1}, std::size_t{4}}) {
      const Read read = read_csv(c.text, piece);
      ASSERT_FALSE(read.failure) << c.label << ": " << read.failure->message;
      ASSERT_EQ(read.contacts.size(), c.rows.size()) << c.label;
      for (std::size_t index = 0; index < c.rows.size(); ++index) {
        const Contact& contact = read.contacts[index];
        const Row& row = c.rows[index];
        EXPECT_EQ(contact.name.text, row.name) << c.label << ", row " << index;
        EXPECT_EQ(kept_text(contact.addresses), row.address) << c.label << ", row " << index;
        EXPECT_EQ(kept_text(contact.phones), row.phone) << c.label << ", row " << index;
        EXPECT_EQ(contact.phones.size(), static_cast<std::size_t>(row.phones))
            << c.label << ", row " << index;
        EXPECT_EQ(contact.line, row.line) << c.label << ", row " << index;
      }
    }
  }
}

TEST(CsvReader, BadInputFailsWithItsLine) {
  struct Case {
    const char* label;
    std::string text;
    std::size_t line;
  };
  const Case cases[] = {
      {"no name column", "address,phone\r\nHill,1\r\n", 1},
      {"no column at all", "who;where\rAnn;Hill\r", 1},
      {"binary junk",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0\n",
                   11),
       1},
      {"an open quote at the end", "name,phone\r\nAnn,1\r\n\"Bob,2\r\n", 3},
      {"text after a closing quote", "name,phone\r\n\"Ann\"x,1\r\n", 2},
  };
  for (const Case& c : cases) {
    const Read read = read_csv(c.text, 3);
    ASSERT_TRUE(read.failure) << c.label;
    EXPECT_EQ(read.failure->line, c.line) << c.label;
  }
}

TEST(CsvReader, AHugeFieldIsCutAndOtherColumnsCostNothing) {
  std::string huge;
  huge.resize(10'000'000, 'x');  // a line of 10 MB
  const Read read = read_csv("name,notes,phone\n" + huge + "," + huge + ",1\nBob,\xFF,2\n", 65536);
  ASSERT_FALSE(read.failure);
  ASSERT_EQ(read.contacts.size(), 2U);
  EXPECT_TRUE(read.contacts[0].name.cut);
  EXPECT_LE(read.contacts[0].name.text.size(), kKeptValueBytes);
  EXPECT_EQ(kept_text(read.contacts[0].phones), "1");
  EXPECT_EQ(read.contacts[1].name.text, "Bob");
  EXPECT_FALSE(read.contacts[1].name.invalid);
  EXPECT_EQ(read.contacts[1].unplaced, (std::vector<std::string>{"notes"}));
}

TEST(ContactReaders, AValueCutInsideACharacterStaysUtf8) {
  std::string umlauts = "x";
  for (int count = 0; count < 5000; ++count) umlauts += "\xC3\xBC";
  for (const std::string_view format :
       {"name\n%\n", "BEGIN:VCARD\nVERSION:2.1\nFN:%\nEND:VCARD\n"}) {
    std::string text(format);
    text.replace(text.find('%'), 1, umlauts);
    const Read read = text.starts_with("BEGIN") ? read_in_pieces<VcardReader>(text, 999)
                                                : read_in_pieces<CsvReader>(text, 999);
    ASSERT_EQ(read.contacts.size(), 1U) << format;
    const ContactText& name = read.contacts[0].name;
    EXPECT_TRUE(name.cut) << format;
    EXPECT_FALSE(name.invalid) << format;
    EXPECT_EQ(name.text.substr(0, 5), "x\xC3\xBC\xC3\xBC") << format;
    EXPECT_EQ(name.text.size() % 2, 1U) << format;
  }
}

TEST(CsvReader, ColumnSetsOfGoogleOutlookAndThunderbirdMakeOneContact) {
  struct Case {
    const char* label;
    std::string text;
    std::string name;
    std::vector<std::string> addresses;
    std::vector<std::pair<std::string, ValueKind>> phones;
    std::vector<std::string> unplaced;
  };
  const Case cases[] = {
      {"Google, older: the formatted address, numbered phones of a label, \" ::: \"",
       "\xEF\xBB\xBFName,Given Name,Family Name,Group Membership,Phone 1 - Type,Phone 1 - Value,"
       "Phone 2 - Type,Phone 2 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - City\r\n"
       "Ann Smith,Ann,Smith,* myContacts,Mobile,+1 555 ::: +1 666,* Home,555-0000,Work,"
       "\"12 Hill St\nSpringfield\",Springfield\r\n",
       "Ann Smith",
       {"12 Hill St, Springfield"},
       {{"+1 555", ValueKind::mobile},
        {"+1 666", ValueKind::mobile},
        {"555-0000", ValueKind::home}},
       {"Group Membership"}},
      {"Google, newer: given, middle and family names; the parts of an address",
       "First Name,Middle Name,Last Name,Phone 1 - Label,Phone 1 - Value,Address 1 - Label,"
       "Address 1 - Street,Address 1 - Extended Address,Address 1 - City,Address 1 - Postal Code\n"
       " Carol ,Ann,Lee,Work Fax,555,Home,5 Oak Ave,Apt 2,Boston,02108\n",
       "Carol Ann Lee",
       {"5 Oak Ave, Apt 2, Boston, 02108"},
       {{"555", ValueKind::fax}},
       {}},
      {"Outlook: home before work, every phone column",
       "\"First Name\",\"Last Name\",\"Business Street\",\"Business City\",\"Home Street\","
       "\"Home Street 2\",\"Home City\",\"Home Country/Region\",\"Business Phone\","
       "\"Mobile Phone\",\"Primary Phone\",\"E-mail Address\",\"Gender\"\r\n"
       "\"Ren\xE9"
       "e\",\"Lef\xE8vre\",\"1 Work Rd\",\"Lyon\",\"3 Rue\",\"B\xE2t A\",\"Paris\","
       "\"France\",\"1\",\"2\",\"3\",\"r@x\",\"Unspecified\"\r\n",
       "Ren\xC3\xA9"
       "e Lef\xC3\xA8vre",
       {"1 Work Rd, Lyon", "3 Rue, B\xC3\xA2t A, Paris, France"},
       {{"1", ValueKind::work}, {"2", ValueKind::mobile}, {"3", ValueKind::other}},
       {"E-mail Address", "Gender"}},
      {"Thunderbird: the display name, Home Address as its street",
       "First Name,Last Name,Display Name,Work Phone,Home Phone,Mobile Number,Home Address,"
       "Home Address2,Home City,Home ZipCode,Notes,\n"
       "Eve,Adams,Eve A.,1,2,3,7 Elm St,Apt 3,Portland,97201,hi,extra\n",
       "Eve A.",
       {"7 Elm St, Apt 3, Portland, 97201"},
       {{"1", ValueKind::work}, {"2", ValueKind::home}, {"3", ValueKind::mobile}},
       {"Notes", "column 12"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {c.text.size(), std::size_t{1}, std::size_t{5}}) {
      const Read read = read_csv(c.text, piece);
      ASSERT_FALSE(read.failure) << c.label << ": " << read.failure->message;
      ASSERT_EQ(read.contacts.size(), 1U) << c.label;
      const Contact& contact = read.contacts[0];
      EXPECT_EQ(contact.name.text, c.name) << c.label;
      std::vector<std::string> addresses;
      for (const ContactValue& address : contact.addresses) addresses.push_back(address.text.text);
      EXPECT_EQ(addresses, c.addresses) << c.label;
      std::vector<std::pair<std::string, ValueKind>> phones;
      for (const ContactValue& phone : contact.phones)
        phones.emplace_back(phone.text.text, phone.kind);
      EXPECT_EQ(phones, c.phones) << c.label;
      EXPECT_EQ(contact.unplaced, c.unplaced) << c.label;
    }
  }
}

TEST(CsvReader, TheKeptValueFollowsPreferenceAndKind) {
  const Read read = read_csv(
      "Name,Home Phone,Mobile Phone,Phone 1 - Label,Phone 1 - Value,Business Street,Home Street\n"
      "Ann,1,2,* Work,3,W,H\nBob,1,2,,,W,H\n",
      7);
  ASSERT_EQ(read.contacts.size(), 2U);
  EXPECT_EQ(kept_text(read.contacts[0].phones), "3");
  EXPECT_EQ(kept_text(read.contacts[1].phones), "2");
  EXPECT_EQ(kept_text(read.contacts[1].addresses), "H");
}

}  // namespace
}  // namespace addressbook
