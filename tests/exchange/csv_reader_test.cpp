#include "exchange/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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
        EXPECT_EQ(contact.address.text, row.address) << c.label << ", row " << index;
        EXPECT_EQ(contact.phone.text, row.phone) << c.label << ", row " << index;
        EXPECT_EQ(contact.phone_count, row.phones) << c.label << ", row " << index;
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
  EXPECT_EQ(read.contacts[0].phone.text, "1");
  EXPECT_EQ(read.contacts[1].name.text, "Bob");
  EXPECT_FALSE(read.contacts[1].name.invalid);
}

}  // namespace
}  // namespace addressbook
