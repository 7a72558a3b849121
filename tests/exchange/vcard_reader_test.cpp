#include "exchange/vcard_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact_entry.h"
#include "tests/exchange/read_in_pieces.h"

namespace addressbook {
namespace {

Read read_vcards(std::string_view text, std::size_t piece) {
  return read_in_pieces<VcardReader>(text, piece);
}

// The value a table entry keeps of several, or nothing.
std::string kept_text(const std::vector<ContactValue>& values) {
  return values.empty() ? std::string() : values[chosen_value(values)].text.text;
}

struct CardCase {
  const char* label;
  std::string text;
  std::string name, address, phone;
  int phones = 1;
  int addresses = 1;
  std::string uid = {};
};

const CardCase kCardCases[] = {
    {"4.0 as exported",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:x\r\nFN:Ann Smith\r\nN:Smith;Ann;;;\r\n"
     "ADR:;;12 Hill St\\, Springfield;;;;\r\nTEL:-5\r\nEND:VCARD\r\n",
     "Ann Smith", "12 Hill St, Springfield", "-5", 1, 1, "urn:uuid:x"},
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
     "BEGIN:VCARD\r\nFN:Ann\r\nTEL:1\r\nUID:first\r\nTEL;TYPE=home,pref:2\r\nTEL;PREF=1:3\r\n"
     "ADR:;;A;;;;\r\nUID:second\r\nADR;PREF=2:;;B;;;;\r\nEND:VCARD\r\n",
     "Ann", "B", "2", 3, 2, "first"},
    {"a card inside a card is passed over",
     "BEGIN:VCARD\r\nFN:Ann\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Agent\r\nTEL:9\r\nEND:VCARD\r\n"
     "TEL:1\r\nEND:VCARD\r\n",
     "Ann", "", "1", 1, 0},
    {"byte order mark, blank lines",
     "\xEF\xBB\xBF\r\nBEGIN:VCARD\r\n\r\nFN:Ann\r\nEND:VCARD\r\n\r\n", "Ann", "", "", 0, 0},
    {"CR alone ends a line, CR LF and LF too",
     "BEGIN:VCARD\rVERSION:3.0\r\nFN:An\r n\rTEL:1\nEND:VCARD\r", "Ann", "", "1", 1, 0},
    {"2.1: only \\; is an escape, and 8-bit text without a charset is Windows-1252",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:J\xFCrgen M\xFCller\\n\r\n"
     "ADR;WORK;PREF:;;Dom 1\\Hinter\\;2;K\xF6ln, Mitte;;50668;\r\nTEL;CELL:0171\r\nEND:VCARD\r\n",
     "J\xC3\xBCrgen M\xC3\xBCller\\n", "Dom 1\\Hinter;2, K\xC3\xB6ln, Mitte, 50668", "0171"},
    {"a soft line break only ends a quoted-printable value",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nQUOTED-PRINTABLE=\r\nFN:Ann\r\nNOTE:QUOTED-PRINTABLE=\r\n"
     "TEL:1\r\nEND:VCARD\r\n",
     "Ann", "", "1", 1, 0},
    {"N trimmed, ADR components in reading order",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nN: Smith ; Ann ;;;\r\nADR:Box 4;Flat 2;1 Hill St;Town;;9;\r\n"
     "END:VCARD\r\n",
     "Ann Smith", "1 Hill St, Flat 2, Box 4, Town, 9", "", 0},
    {"a LABEL parameter's bytes that are not UTF-8 are marked as any value's",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eve\r\nADR;LABEL=\"4 Quay St\\\xAF\\nBristol\":;;;;;;\r\n"
     "END:VCARD\r\n",
     "Eve", "4 Quay St\\\xEF\xBF\xBD, Bristol", "", 0},
};

TEST(VcardReader, ReadsCardsOfEveryVersionInAnyPieces) {
  for (const CardCase& c : kCardCases) {
    for (const std::size_t piece : {c.text.size(), std::size_t{1}, std::size_t{7}}) {
      const Read read = read_vcards(c.text, piece);
      ASSERT_FALSE(read.failure) << c.label << ": " << read.failure->message;
      ASSERT_EQ(read.contacts.size(), 1U) << c.label;
      const Contact& contact = read.contacts.front();
      EXPECT_EQ(contact.name.text, c.name) << c.label << ", pieces of " << piece;
      EXPECT_EQ(kept_text(contact.addresses), c.address) << c.label << ", pieces of " << piece;
      EXPECT_EQ(kept_text(contact.phones), c.phone) << c.label << ", pieces of " << piece;
      EXPECT_EQ(contact.phones.size(), static_cast<std::size_t>(c.phones)) << c.label;
      EXPECT_EQ(contact.addresses.size(), static_cast<std::size_t>(c.addresses)) << c.label;
      EXPECT_EQ(contact.uid.text, c.uid) << c.label;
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
  ASSERT_EQ(contact.phones.size(), 1U);
  EXPECT_TRUE(contact.phones[0].text.cut);
  ASSERT_EQ(contact.addresses.size(), 1U);
  EXPECT_EQ(contact.addresses[0].text.text, "Hill");
  EXPECT_FALSE(contact.addresses[0].text.cut);
}

TEST(VcardReader, BytesThatAreNotTextAreMarked) {
  const Read read = read_vcards(
      "BEGIN:VCARD\r\nFN:A\xFF\xC3(\r\nADR;CHARSET=UTF-8:;;\xF0;;;;\r\nTEL:1\r\nEND:VCARD\r\n", 4);
  ASSERT_EQ(read.contacts.size(), 1U);
  EXPECT_TRUE(read.contacts[0].name.invalid);
  EXPECT_EQ(read.contacts[0].name.text, "A\xEF\xBF\xBD\xEF\xBF\xBD(");
  ASSERT_EQ(read.contacts[0].addresses.size(), 1U);
  EXPECT_TRUE(read.contacts[0].addresses[0].text.invalid);
  ASSERT_EQ(read.contacts[0].phones.size(), 1U);
  EXPECT_FALSE(read.contacts[0].phones[0].text.invalid);
}

TEST(VcardReader, PhonesAndAddressesCarryWhatTheyAreForAndThePreference) {
  const Read read = read_vcards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;type=CELL;type=VOICE;type=pref:1\r\n"
      "item1.TEL:2\r\nitem1.X-ABLabel:iPhone\r\nTEL;TYPE=home,fax:3\r\nitem2.TEL;TYPE=HOME:4\r\n"
      "item2.X-ABLabel:_$!<Work>!$_\r\nTEL;PREF=2:5\r\nTEL;WORK;PAGER:6\r\nTEL:\r\n"
      "ADR;TYPE=work:;;W;;;;\r\nitem3.ADR:;;H;;;;\r\nitem3.X-ABLabel:_$!<Home>!$_\r\nEND:VCARD\r\n",
      6);
  ASSERT_EQ(read.contacts.size(), 1U);
  const Contact& contact = read.contacts[0];
  struct Expected {
    const char* text;
    ValueKind kind;
    int preference;
  };
  const Expected phones[] = {{"1", ValueKind::mobile, 1}, {"2", ValueKind::mobile, 0},
                             {"3", ValueKind::fax, 0},    {"4", ValueKind::work, 0},
                             {"5", ValueKind::other, 2},  {"6", ValueKind::pager, 0}};
  ASSERT_EQ(contact.phones.size(), std::size(phones));
  for (std::size_t index = 0; index < std::size(phones); ++index) {
    EXPECT_EQ(contact.phones[index].text.text, phones[index].text) << index;
    EXPECT_EQ(contact.phones[index].kind, phones[index].kind) << index;
    EXPECT_EQ(contact.phones[index].preference, phones[index].preference) << index;
  }
  ASSERT_EQ(contact.addresses.size(), 2U);
  EXPECT_EQ(contact.addresses[0].kind, ValueKind::work);
  EXPECT_EQ(contact.addresses[1].kind, ValueKind::home);
}

TEST(VcardReader, PropertiesWithoutAPlaceAreNamedOnce) {
  std::string many_phones;
  for (std::size_t count = 0; count < 3 * kKeptValues; ++count) many_phones += "TEL:1\r\n";
  const Read read = read_vcards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:x\r\nUID:1\r\nFN:Ann\r\nitem1.EMAIL:a@b\r\n"
      "EMAIL:c@d\r\nitem1.X-ABLabel:x\r\nNOTE:\r\nPHOTO;ENCODING=b:AAAA\r\n"
      "X-ANDROID-CUSTOM:x\r\nREV:1\r\n" +
          many_phones + "END:VCARD\r\n",
      5);
  ASSERT_EQ(read.contacts.size(), 1U);
  const Contact& contact = read.contacts[0];
  EXPECT_EQ(contact.unplaced, (std::vector<std::string>{"EMAIL", "PHOTO", "X-ANDROID-CUSTOM"}));
  EXPECT_EQ(contact.phones.size(), kKeptValues + 1);
  EXPECT_EQ(contact.phones.size() + contact.phones_not_kept.count(), 3 * kKeptValues);
}

TEST(VcardReader, ManyOfOnePropertyCrowdOutNoOther) {
  std::string many_phones;
  for (std::size_t count = 0; count < 5 * kKeptValues; ++count) many_phones += "TEL:1\r\n";
  const Read read = read_vcards("BEGIN:VCARD\r\nVERSION:3.0\r\n" + many_phones +
                                    "FN:Ann\r\nitem1.ADR:;;Hill;;;;\r\n"
                                    "item1.X-ABLabel:_$!<Work>!$_\r\nEND:VCARD\r\n",
                                7);
  ASSERT_EQ(read.contacts.size(), 1U);
  const Contact& contact = read.contacts[0];
  EXPECT_EQ(contact.name.text, "Ann");
  ASSERT_EQ(contact.addresses.size(), 1U);
  EXPECT_EQ(contact.addresses[0].text.text, "Hill");
  EXPECT_EQ(contact.addresses[0].kind, ValueKind::work);
  EXPECT_EQ(contact.phones.size(), kKeptValues + 1);
  EXPECT_EQ(contact.phones.size() + contact.phones_not_kept.count(), 5 * kKeptValues);
}

}  // namespace
}  // namespace addressbook

namespace addressbook {
namespace {

// Every character set the system's iconv knows is read; one it does not is named, its ASCII
// kept. Base64 text is decoded, and text a writer only named base64 is read as it is.
TEST(VcardReader, ValuesAreReadInAnyCharacterSetTheSystemKnowsAndInBase64) {
  struct Case {
    std::string property;
    std::string name;
    std::string unread;  // the character set named as unread
  };
  const Case cases[] = {
      {"N;CHARSET=KOI8-R;ENCODING=QUOTED-PRINTABLE:=F0=C5=D4=D2=CF=D7;=E9=D7=C1=CE",
       "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2", ""},
      {"FN;CHARSET=SHIFT_JIS:\x89\xA4", "\xE7\x8E\x8B", ""},
      {"FN;CHARSET=GB2312:\xCD\xF5", "\xE7\x8E\x8B", ""},
      {"FN;CHARSET=X-NOWHERE:Jo\xE9", "Jo\xEF\xBF\xBD", "X-NOWHERE"},
      {"FN;CHARSET=X-NOWHERE:Jo", "Jo", ""},
      {"FN;ENCODING=b:SmFuZSBEb2U=", "Jane Doe", ""},
      {"FN;ENCODING=BASE64;CHARSET=KOI8-R:8MXU0s/X",
       "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2", ""},
      {"FN;ENCODING=base64:Dora Base", "Dora Base", ""},
  };
  for (const Case& c : cases) {
    const Read read =
        read_vcards("BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.property + "\r\nEND:VCARD\r\n", 3);
    ASSERT_EQ(read.contacts.size(), 1U) << c.property;
    EXPECT_EQ(read.contacts[0].name.text, c.name) << c.property;
    EXPECT_EQ(read.contacts[0].name.unread_character_set, c.unread) << c.property;
  }
}

// The phone kept is the best of all, wherever it stands, and a text without digits is never
// kept over a number.
TEST(VcardReader, TheBestPhoneIsKeptWhereverItStands) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=CELL:n/a\r\n";
  for (int count = 0; count < 40; ++count)
    card += "TEL;TYPE=WORK:55500" + std::to_string(10 + count) + "\r\n";
  card += "TEL;TYPE=HOME,PREF:5559999\r\n";
  for (int count = 0; count < 40; ++count)
    card += "TEL:555" + std::to_string(1000 + count) + "\r\n";
  const Read read = read_vcards(card + "END:VCARD\r\n", 11);
  ASSERT_EQ(read.contacts.size(), 1U);
  const Contact& contact = read.contacts[0];
  EXPECT_EQ(kept_text(contact.phones), "5559999");
  EXPECT_EQ(contact.phones.size() + contact.phones_not_kept.count(), 82U);
  const Read no_digits = read_vcards(
      "BEGIN:VCARD\r\nFN:Ann\r\nTEL;VALUE=uri;PREF=1:sip:ann@example.com\r\nTEL:5550018\r\nEND:"
      "VCARD\r\n",
      5);
  ASSERT_EQ(no_digits.contacts.size(), 1U);
  EXPECT_EQ(kept_text(no_digits.contacts[0].phones), "5550018");
}

// A street with a semicolon its writer left unescaped keeps it, and the country stays; a
// 4.0 address given only as its printed label is that label.
TEST(VcardReader, AddressesOfMorePartsOrOnlyALabelKeepAllTheirText) {
  struct Case {
    std::string property;
    std::string address;
  };
  const Case cases[] = {
      {"ADR;HOME:;;1 High St; Flat 2;Leeds;;LS1;UK", "1 High St; Flat 2, Leeds, LS1, UK"},
      {"ADR:;;a;b;c;Leeds;;LS1;UK", "a;b;c, Leeds, LS1, UK"},
      {"ADR;LABEL=\"4 Quay St\\nBristol\":;;;;;;", "4 Quay St, Bristol"},
      {"ADR;LABEL=\"4 Quay St^nBristol\":;;;;;;", "4 Quay St, Bristol"},
      {"ADR;LABEL=\"ignored\":;;5 Dock Rd;;;;", "5 Dock Rd"},
  };
  for (const Case& c : cases) {
    const Read read = read_vcards(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\n" + c.property + "\r\nEND:VCARD\r\n", 4);
    ASSERT_EQ(read.contacts.size(), 1U) << c.property;
    ASSERT_EQ(read.contacts[0].addresses.size(), 1U) << c.property;
    EXPECT_EQ(read.contacts[0].addresses[0].text.text, c.address) << c.property;
  }
}

}  // namespace
}  // namespace addressbook
