#include "exchange/vcard_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/exchange/read_in_pieces.h"

namespace addressbook {
namespace {

Read read_vcards(std::string_view text, std::size_t piece) {
  return read_in_pieces<VcardReader>(text, piece);
}

struct CardCase {
  const char* label;
  std::string text;
  std::string name, address, phone;
  int phones = 1;
  int addresses = 1;
};

const CardCase kCardCases[] = {
    {"4.0 as exported",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:x\r\nFN:Ann Smith\r\nN:Smith;Ann;;;\r\n"
     "ADR:;;12 Hill St\\, Springfield;;;;\r\nTEL:-5\r\nEND:VCARD\r\n",
     "Ann Smith", "12 Hill St, Springfield", "-5"},
    {"3.0 folded, grouped, unknown properties, LF line ends",
     "begin:vcard\nversion:3.0\nitem1.TEL;TYPE=CELL:555\n 1234\nX-FOO;BAR=\"a:b\":c\n"
     "PHOTO;ENCODING=b:AAAA\n BBBB\nFN:Bo\n\tb\nADR;TYPE=home:;;Dale Rd;Town;;12;UK\nend:vcard\n",
     "Bob", "Dale Rd, Town, 12, UK", "5551234"},
    {"2.1 quoted-printable with soft breaks and Latin-1",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n"
     "=FCrgen\r\nTEL;WORK;VOICE:5551234\r\nLABEL;QUOTED-PRINTABLE:Hill=0D=0ATown\r\nEND:VCARD\r\n",
     "J\xC3\xBCrgen M\xC3\xBCller", "Hill, Town", "5551234"},
    {"no FN: the name from N in reading order",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;Q,R;Dr.;Jr.\r\nEND:VCARD\r\n",
     "Dr. John Q R Doe Jr.", "", "", 0, 0},
    {"the preferred phone and address of several",
     "BEGIN:VCARD\r\nFN:Ann\r\nTEL:1\r\nTEL;TYPE=home,pref:2\r\nTEL;PREF=1:3\r\n"
     "ADR:;;A;;;;\r\nADR;PREF=2:;;B;;;;\r\nEND:VCARD\r\n",
     "Ann", "B", "2", 3, 2},
    {"a card inside a card is passed over",
     "BEGIN:VCARD\r\nFN:Ann\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Agent\r\nTEL:9\r\nEND:VCARD\r\n"
     "TEL:1\r\nEND:VCARD\r\n",
     "Ann", "", "1", 1, 0},
    {"byte order mark, blank lines",
     "\xEF\xBB\xBF\r\nBEGIN:VCARD\r\n\r\nFN:Ann\r\nEND:VCARD\r\n\r\n", "Ann", "", "", 0, 0},
};

TEST(VcardReader, ReadsCardsOfEveryVersionInAnyPieces) {
  for (const CardCase& c : kCardCases) {
    for (const std::size_t piece : {c.text.size(), std::size_t{1}, std::size_t{7}}) {
      const Read read = read_vcards(c.text, piece);
      ASSERT_FALSE(read.failure) << c.label << ": " << read.failure->message;
      ASSERT_EQ(read.contacts.size(), 1U) << c.label;
      const Contact& contact = read.contacts.front();
      EXPECT_EQ(contact.name.text, c.name) << c.label << ", pieces of " << piece;
      EXPECT_EQ(contact.address.text, c.address) << c.label << ", pieces of " << piece;
      EXPECT_EQ(contact.phone.text, c.phone) << c.label << ", pieces of " << piece;
      EXPECT_EQ(contact.phone_count, c.phones) << c.label;
      EXPECT_EQ(contact.address_count, c.addresses) << c.label;
      EXPECT_FALSE(contact.name.invalid || contact.name.cut) << c.label;
    }
  }
}

TEST(VcardReader, SeveralCardsComeInOrderWithTheirLines) {
  const Read read = read_vcards(
      "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Bob\r\nEND:VCARD\r\n", 5);
  ASSERT_EQ(read.contacts.size(), 2U);
  EXPECT_EQ(read.contacts[0].name.text, "Ann");
  EXPECT_EQ(read.contacts[1].name.text, "Bob");
  EXPECT_EQ(read.contacts[0].line, 1U);
  EXPECT_EQ(read.contacts[1].line, 4U);
}

TEST(VcardReader, BadInputFailsWithItsLine) {
  struct FailureCase {
    const char* label;
    std::string text;
    std::size_t line;
    std::size_t contacts;
  };
  const FailureCase cases[] = {
      {"missing END", "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Bob\r\n", 4, 1},
      {"truncated in a folded line", "BEGIN:VCARD\r\nFN:An\r\n n", 1, 0},
      {"binary junk",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       1, 0},
      {"text that is not a card", "hello\r\n", 1, 0},
      {"junk between cards", "BEGIN:VCARD\r\nEND:VCARD\r\nname,phone\r\n", 3, 1},
  };
  for (const FailureCase& c : cases) {
    const Read read = read_vcards(c.text, 3);
    ASSERT_TRUE(read.failure) << c.label;
    EXPECT_EQ(read.failure->line, c.line) << c.label;
    EXPECT_EQ(read.contacts.size(), c.contacts) << c.label;
  }
}

TEST(VcardReader, AHugeLineIsCutAndMarked) {
  std::string huge;
  huge.resize(10'000'000, 'x');  // a line of 10 MB
  const std::string text = "BEGIN:VCARD\r\nFN:" + huge + "\r\nX-JUNK:" + huge + "\r\nTEL:" + huge +
                           "\r\nADR:;;Hill;;;;\r\nEND:VCARD\r\n";
  const Read read = read_vcards(text, 65536);
  ASSERT_FALSE(read.failure);
  ASSERT_EQ(read.contacts.size(), 1U);
  const Contact& contact = read.contacts.front();
  EXPECT_TRUE(contact.name.cut);
  EXPECT_LE(contact.name.text.size(), kKeptValueBytes);
  EXPECT_TRUE(contact.phone.cut);
  EXPECT_EQ(contact.address.text, "Hill");
  EXPECT_FALSE(contact.address.cut);
}

TEST(VcardReader, BytesThatAreNotTextAreMarked) {
  const Read read = read_vcards(
      "BEGIN:VCARD\r\nFN:A\xFF\xC3(\r\nADR;CHARSET=KOI8-R:;;\xF0;;;;\r\nTEL:1\r\nEND:VCARD\r\n", 4);
  ASSERT_EQ(read.contacts.size(), 1U);
  EXPECT_TRUE(read.contacts[0].name.invalid);
  EXPECT_EQ(read.contacts[0].name.text, "A\xEF\xBF\xBD\xEF\xBF\xBD(");
  EXPECT_TRUE(read.contacts[0].address.invalid);
  EXPECT_FALSE(read.contacts[0].phone.invalid);
}

}  // namespace
}  // namespace addressbook
