/*
 * Checks that patch_card rewrites the chosen fields in a vCard's text, leaves the other bytes as
 * they were, and refuses text that is not one complete card. A table pairs a card and a record
 * with the exact text expected. One test compares the patched text with it, another reads that
 * text again through record_of and compares the chosen fields. The expected text is cut from the
 * same constant by with_line, so a case spells out just the lines that may differ. Samples with
 * other line ends and folds check how a card is cut into lines.
 */
#include "sync/card_patch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/vcard_reader.h"
#include "sync/card_entry.h"
#include "tests/exchange/line_samples.h"

namespace addressbook {
namespace {

// An iPhone's card, vCard 3.0: a Cyrillic name the book holds as "?????", numbers in groups with
// their labels, an e-mail, a note folded over two lines, a photo folded over many.
const std::string kPhoneCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\n"
    "N:\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0;\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0;;;"
    "\r\n"
    "FN:\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 "
    "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\r\n"
    "item1.TEL;type=pref:+7 912 345-67-89\r\n"
    "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
    "TEL;type=HOME;type=VOICE:+7 495 123-45-67\r\n"
    "TEL;type=WORK;type=VOICE:+7 495 765-43-21\r\n"
    "EMAIL;type=INTERNET;type=HOME;type=pref:anna@example.ru\r\n"
    "item2.ADR;type=HOME;type=pref:;;ul. Lenina 5;Moskva;;101000;Russia\r\n"
    "item2.X-ABADR:ru\r\n"
    "NOTE:Met at the conference in Kazan\\, spring 2024. Prefers calls after six in\r\n"
    "  the evening.\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQ\r\n"
    " NDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAR\r\n"
    " EA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q\r\n"
    " ==\r\n"
    "UID:7F3C1A2B-1111-2222-3333-444455556666\r\n"
    "END:VCARD\r\n";

// An Android phone's card, vCard 4.0 with LF alone: a Chinese name, numbers as tel: URIs, no
// address at all.
const std::string kAndroidCard =
    "BEGIN:VCARD\n"
    "VERSION:4.0\n"
    "FN:\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\n"
    "N:\xE6\x9D\x8E;\xE5\xB0\x8F\xE9\xBE\x99;;;\n"
    "TEL;VALUE=uri;TYPE=\"voice,cell\";PREF=1:tel:+86-138-0013-8000\n"
    "TEL;VALUE=uri;TYPE=work:tel:+86-10-6552-9988\n"
    "EMAIL:li@example.cn\n"
    "UID:urn:uuid:9b1deb4d-3b7d-4bad-9bdd-2b0d7b3dcb6d\n"
    "END:VCARD\n";

// A card written by an old phone, vCard 2.1: its name in quoted-printable Latin-1.
const std::string kOldCard =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
    "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n"
    "TEL;CELL:0171 2345678\r\n"
    "ADR;HOME:;;Hauptstr. 1;Bonn;;53111;\r\n"
    "END:VCARD\r\n";

// Evolution's card of 17 numbers, the one the book keeps last, more than a reader keeps.
const std::string kManyPhonesCard = [] {
  // The loop writes 5550000 to 5550015, which is 16 work numbers, and the preferred cell number
  // after them makes 17. The text stops at END:VCARD without a line end, so a case built on this
  // card also covers a last line that nothing terminates.
  std::string card = "BEGIN:VCARD\nVERSION:3.0\nFN:Bob Work\nADR;TYPE=WORK:;;2 Mill Rd;York;;;\n";
  for (int number = 5550000; number < 5550016; ++number) {
    card += "TEL;TYPE=WORK:" + std::to_string(number) + "\n";
  }
  return card + "TEL;TYPE=CELL,PREF:5559999\nEND:VCARD";
}();

// A card with its address only as a LABEL, as some old exports have it.
const std::string kLabelCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo\r\nLABEL;TYPE=HOME:Hill 2\\nBonn\r\nEND:VCARD\r\n";
// A card whose number is folded onto an empty line, with two blanks, one of which stays.
const std::string kFoldedOntoEmptyCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eva\r\n\r\n  TEL:1\r\nEND:VCARD\r\n";
// A 4.0 card whose address carries its printed form.
const std::string kPrintedAddressCard =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kim\r\nADR;TYPE=home;LABEL=\"Hill 2\\nBonn\":;;Hill "
    "2;Bonn;;;\r\n"
    "END:VCARD\r\n";
// Lines ended by CR alone, but for one CR LF followed by an empty line and a folded one.
const std::string kLoneCrCard =
    "BEGIN:VCARD\rVERSION:3.0\rFN:Eva\rADR:;;Hill;Bonn;;;\r\n\n  folded\rEND:VCARD\r";

// The reader gets the whole text in one piece, and finish tells it that no more is coming before
// the contact is taken. If no contact comes out, the expectation fails without stopping the test,
// and the empty record returned keeps the function from dereferencing an empty optional.
BookRecord record_of(const std::string& card) {
  VcardReader reader;
  reader.feed(card);
  reader.finish();
  const std::optional<Contact> contact = reader.take();
  EXPECT_TRUE(contact.has_value()) << card;
  return contact ? entry_of_card(*contact).record : BookRecord{};
}

// The card with one line replaced (or taken out, for an empty with), which must be there.
std::string with_line(std::string card, const std::string& line, const std::string& with) {
  // This finds the first match of plain text, which need not start at a line. The text passed must
  // therefore be long enough to be unique: in kOldCard the N line up to its colon also occurs
  // inside the FN line, and the value after the colon tells the two apart.
  const std::size_t at = card.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  // The line end belongs to the text replaced, so an empty replacement takes the line out and
  // leaves no blank one behind. A missing line skips this step, because replace throws for a
  // position past the end.
  if (at != std::string::npos) card.replace(at, line.size(), with);
  return card;
}

struct PatchCase {
  const char* what;
  // A reference, so the string must outlive the case. The cases name the constants above, which
  // last until the program ends.
  const std::string& card;
  BookRecord record;  // as the book holds it now
  // The record is complete even where a single field is patched; these flags say which of its
  // values are to reach the card.
  CardFields fields;
  std::string expected;
};

// The three flags stand for name, address and phone, in that order.
const CardFields kName{true, false, false};
const CardFields kAddress{false, true, false};
const CardFields kPhone{false, false, true};

// The table is built inside the tests that call it, since record_of makes expectations and those
// belong to a running test.
std::vector<PatchCase> patch_cases() {
  // The records read from the cards fill the fields that a case leaves alone, so that book and
  // card differ in just the field being patched.
  const BookRecord phone = record_of(kPhoneCard);
  const BookRecord android = record_of(kAndroidCard);
  const BookRecord old = record_of(kOldCard);
  const BookRecord many = record_of(kManyPhonesCard);
  // A book address has no parts, so it goes whole into the third of ADR's seven components: "Sea
  // Rd 1" becomes ";;Sea Rd 1;;;;", and a comma in it gets a backslash. "Anna Petrova" becomes
  // "Petrova;Anna;;;" in N. The number 0 means that the book has none, and takes the line out. In
  // the last case "ADR;HOME:;;" is 11 characters, so 64 of the 70 letters fill the line to 75, and
  // the other 6 follow after a line end and a blank.
  return {
      {"the address: only the ADR the book kept, its group and types kept",
       kPhoneCard,
       {phone.name, "Nevsky pr. 10, St Petersburg", phone.phone},
       kAddress,
       with_line(kPhoneCard,
                 "item2.ADR;type=HOME;type=pref:;;ul. Lenina 5;Moskva;;101000;Russia\r\n",
                 "item2.ADR;type=HOME;type=pref:;;Nevsky pr. 10\\, St Petersburg;;;;\r\n")},
      {"the number: only the preferred TEL, the other two and the Cyrillic name kept",
       kPhoneCard,
       {phone.name, phone.address, 79120000000},
       kPhone,
       with_line(kPhoneCard, "item1.TEL;type=pref:+7 912 345-67-89\r\n",
                 "item1.TEL;type=pref:79120000000\r\n")},
      {"the name: FN and N, nothing else",
       kPhoneCard,
       {"Anna Petrova", phone.address, phone.phone},
       kName,
       with_line(with_line(kPhoneCard,
                           "FN:\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80"
                           "\xD0\xBE\xD0\xB2\xD0\xB0\r\n",
                           "FN:Anna Petrova\r\n"),
                 "N:\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0;\xD0\x90\xD0\xBD"
                 "\xD0\xBD\xD0\xB0;;;\r\n",
                 "N:Petrova;Anna;;;\r\n")},
      {"a tel: URI stays one, LF stays the line end",
       kAndroidCard,
       {android.name, android.address, 8613800000000},
       kPhone,
       with_line(kAndroidCard, "TEL;VALUE=uri;TYPE=\"voice,cell\";PREF=1:tel:+86-138-0013-8000\n",
                 "TEL;VALUE=uri;TYPE=\"voice,cell\";PREF=1:tel:8613800000000\n")},
      {"an address for a card without one: a line of its own before the end",
       kAndroidCard,
       {android.name, "Chaoyang, Beijing", android.phone},
       kAddress,
       with_line(kAndroidCard, "END:VCARD\n", "ADR:;;Chaoyang\\, Beijing;;;;\nEND:VCARD\n")},
      {"a 2.1 name in quoted-printable Latin-1 becomes plain UTF-8, said so",
       kOldCard,
       {"J\x81rgen Meier", old.address, old.phone},
       kName,
       with_line(with_line(kOldCard,
                           "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n",
                           "FN;CHARSET=UTF-8:J\xC3\xBCrgen Meier\r\n"),
                 "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n",
                 "N;CHARSET=UTF-8:Meier;J\xC3\xBCrgen;;;\r\n")},
      {"no number in the book takes the TEL it kept out, and only that one",
       kOldCard,
       {old.name, old.address, 0},
       kPhone,
       with_line(kOldCard, "TEL;CELL:0171 2345678\r\n", "")},
      {"an address kept in LABEL gives way to an ADR in its place",
       kLabelCard,
       {"Bo", "Sea Rd 1", 0},
       kAddress,
       with_line(kLabelCard, "LABEL;TYPE=HOME:Hill 2\\nBonn\r\n", "ADR:;;Sea Rd 1;;;;\r\n")},
      {"a 4.0 address printed in LABEL loses the print of the old address",
       kPrintedAddressCard,
       {"Kim", "Sea Rd 1", 0},
       kAddress,
       with_line(kPrintedAddressCard, "ADR;TYPE=home;LABEL=\"Hill 2\\nBonn\":;;Hill 2;Bonn;;;\r\n",
                 "ADR;TYPE=home:;;Sea Rd 1;;;;\r\n")},
      {"a line ended by CR alone never joins the LF after it into one line end",
       kLoneCrCard,
       {"Eva", "Sea Rd 1", 0},
       kAddress,
       with_line(kLoneCrCard, "ADR:;;Hill;Bonn;;;\r\n", "ADR:;;Sea Rd 1;;;;\r\n")},
      {"the number kept of 17, the last: its own line, whatever stands before it",
       kManyPhonesCard,
       {many.name, many.address, 5551111},
       kPhone,
       with_line(kManyPhonesCard, "TEL;TYPE=CELL,PREF:5559999\n", "TEL;TYPE=CELL,PREF:5551111\n")},
      {"a number folded onto an empty line: the blank left there starts no new line",
       kFoldedOntoEmptyCard,
       {"Eva", "-", 5550000},
       kPhone,
       with_line(kFoldedOntoEmptyCard, "\r\n  TEL:1\r\n", "TEL:5550000\r\n")},
      {"a long address is folded as the card's lines are",
       kOldCard,
       {old.name, std::string(70, 'x'), old.phone},
       kAddress,
       with_line(
           kOldCard, "ADR;HOME:;;Hauptstr. 1;Bonn;;53111;\r\n",
           "ADR;HOME:;;" + std::string(64, 'x') + "\r\n " + std::string(6, 'x') + ";;;;\r\n")},
  };
}

TEST(CardPatch, OnlyTheLinesOfTheChangedFieldsChange) {
  for (const PatchCase& c : patch_cases()) {
    const std::optional<std::string> patched = patch_card(c.card, c.record, c.fields);
    // A refused patch ends the test here, because the next line reads the value; the cases behind
    // it are then not run.
    ASSERT_TRUE(patched.has_value()) << c.what;
    EXPECT_EQ(*patched, c.expected) << c.what;
  }
}

TEST(CardPatch, ThePatchedCardReadsBackAsTheBooksRecord) {
  for (const PatchCase& c : patch_cases()) {
    const std::optional<std::string> patched = patch_card(c.card, c.record, c.fields);
    ASSERT_TRUE(patched.has_value()) << c.what;
    // Reading back also checks the conversion both ways: the byte 0x81 in the book's "J\x81rgen"
    // goes into the card as the UTF-8 bytes C3 BC and has to return as 0x81.
    const BookRecord read = record_of(*patched);
    // A field that was not chosen takes its expected value from the card just read and so matches
    // itself. What holds those fields in place is the comparison of the whole text in the test
    // above.
    const BookRecord expected{c.fields.name ? c.record.name : read.name,
                              c.fields.address ? c.record.address : read.address,
                              c.fields.phone ? c.record.phone : read.phone};
    EXPECT_EQ(read, expected) << c.what;
  }
}

// The patcher cuts a card into lines as the reader does: only the address's line changes,
// whatever the writer's line ends, folds and soft breaks.
TEST(CardPatch, EachWritersLinesAreTheReadersLines) {
  for (const LineSample& sample : line_samples()) {
    const std::string card = joined(sample.lines);
    BookRecord record = record_of(card);
    record.address = "Sea Rd 1";
    std::vector<std::string> lines = sample.lines;
    // The sample's address is an index into its lines. Swapping that one element before joining
    // means the expected text differs from the card nowhere else.
    lines[sample.address] = sample.address_patched;
    // An empty optional is unequal to every string, so a refusal fails here without a check of its
    // own.
    EXPECT_EQ(patch_card(card, record, kAddress), joined(lines)) << sample.what;
  }
}

TEST(CardPatch, NoFieldsLeaveTheCardByteForByte) {
  for (const std::string* card : {&kPhoneCard, &kAndroidCard, &kOldCard}) {
    // With no field chosen the text itself must come back, so the folded photo, the lone LF line
    // ends and the quoted-printable name have to survive as they stand.
    EXPECT_EQ(patch_card(*card, record_of(*card), CardFields{}), *card);
  }
}

TEST(CardPatch, TextThatIsNotOneCardIsNotPatched) {
  // Text without a card, two cards in a row, and a card that lacks its END:VCARD.
  for (const std::string& text : {std::string("not a card\r\n"), kOldCard + kOldCard,
                                  std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n")}) {
    EXPECT_EQ(patch_card(text, BookRecord{"A", "B", 1}, kName), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace addressbook
