#include "sync/sync_state.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace addressbook {
namespace {

const std::string kHash = "0123456789abcdef0123456789abcdef01234567";
const std::string kOtherHash = "89abcdef0123456789abcdef0123456789abcdef";
const std::string kHeader = "addressbook sync state 1\nfolder .contacts/book\n";

SyncState sample_state() {
  SyncState state;
  state.folder = ".contacts/My Contacts";
  state.records.push_back(
      {{"Ann Smith", "12 Hill St, 50% off", 5551234}, "a-1", "a-1.vcf", kHash, ""});
  // Bytes of the code page, a dash alone, an empty UID and a negative number.
  state.records.push_back({{"J\x81rgen", "-", -5}, "", "phone card.vcf", kOtherHash, ""});
  state.records.push_back({{"-", "%41", 0}, "urn:uuid:x", "-.vcf", kHash, ""});
  // Its card could not be read at the last sync.
  state.records.push_back({{"Bob", "Dale", 2}, "b", "b.vcf", kHash, kOtherHash});
  state.outside.push_back({"z.vcf", kOtherHash});
  state.skipped.push_back({"link.vcf", "is a symbolic link, not a card file"});
  return state;
}

TEST(SyncState, WrittenStateReadsBackAsItWas) {
  const SyncState state = sample_state();
  const std::string text = format_sync_state(state);
  EXPECT_EQ(text,
            "addressbook sync state 1\n"
            "folder .contacts/My%20Contacts\n"
            "record a-1 a-1.vcf " +
                kHash +
                " Ann%20Smith 12%20Hill%20St,%2050%25%20off 5551234\n"
                "record - phone%20card.vcf " +
                kOtherHash +
                " J%81rgen %2D -5\n"
                "record urn:uuid:x -.vcf " +
                kHash +
                " %2D %2541 0\n"
                "record b b.vcf " +
                kHash + " Bob Dale 2 " + kOtherHash +
                "\n"
                "outside z.vcf " +
                kOtherHash +
                "\n"
                "skipped link.vcf is%20a%20symbolic%20link,%20not%20a%20card%20file\n");
  const StateRead read = parse_sync_state(text);
  ASSERT_TRUE(read.state) << read.line << ": " << read.problem;
  EXPECT_EQ(*read.state, state);
}

TEST(SyncState, NoBytesAtAllAreTheStateBeforeAFirstSync) {
  const StateRead read = parse_sync_state("");
  ASSERT_TRUE(read.state);
  EXPECT_EQ(*read.state, SyncState{});
}

TEST(SyncState, EscapesInEitherCaseReadAsTheirBytes) {
  const StateRead read =
      parse_sync_state(kHeader + "record x x.vcf " + kHash + " A%2fb%2F %e9 1\n");
  ASSERT_TRUE(read.state) << read.problem;
  EXPECT_EQ(read.state->records.at(0).record.name, "A/b/");
  EXPECT_EQ(read.state->records.at(0).record.address, "\xE9");
}

TEST(SyncState, DamagedStatesNameTheLineAndWhatIsWrong) {
  const std::string record = "record x x.vcf " + kHash + " Ann Hill ";
  std::string full_book;
  for (int index = 0; index < 101; ++index) {
    full_book += "record x " + std::to_string(index) + ".vcf " + kHash + " Ann Hill 1\n";
  }
  struct Case {
    std::string bytes;
    std::size_t line;
    const char* problem;
  };
  const Case cases[] = {
      {"hello\n", 1, "not a state file of this program"},
      {"addressbook sync state 2\nfolder /x\n", 1, "written by another version of the program"},
      {"addressbook sync state 1\n", 2, "no folder line"},
      {"addressbook sync state 1\nfolder /x", 2,
       "the last line has no line end: the file was cut short"},
      {"addressbook sync state 1\nfolder /x\r\n", 2, "field 2 is not written as a field is"},
      {"addressbook sync state 1\nfolder -\n", 2, "no folder"},
      {"addressbook sync state 1\nrecord /x\n", 2, "not the folder line"},
      {kHeader + "record x x.vcf " + kHash + " Ann Hill\n", 3,
       "a record line needs 7 fields, or 8"},
      {kHeader + record + "1 2 3\n", 3, "a record line needs 7 fields, or 8"},
      {kHeader + record + "1 2 3 4\n", 3, "a record line needs 7 fields, or 8"},
      {kHeader + record + "1 2\n", 3, "not the digest of a card"},
      {kHeader + "record" + std::string(100000, ' ') + "\n", 3,
       "field 2 is not written as a field is"},
      {kHeader + "record x x.vcf abc Ann Hill 1\n", 3, "not the digest of a card"},
      {kHeader + "record x x.txt " + kHash + " Ann Hill 1\n", 3, "not the name of a card file"},
      {kHeader + "record x a%2Fb.vcf " + kHash + " Ann Hill 1\n", 3, "not the name of a card file"},
      {kHeader + "record x x.vcf " + kHash + " 123456789012345678901 Hill 1\n", 3,
       "a name that a book cannot hold"},
      {kHeader + "record x x.vcf " + kHash + " A%09nn Hill 1\n", 3,
       "a name that a book cannot hold"},
      {kHeader + "record x x.vcf " + kHash + " Ann %00 1\n", 3,
       "an address that a book cannot hold"},
      {kHeader + record + "+5\n", 3, "a phone number that a book cannot hold"},
      {kHeader + record + "05\n", 3, "a phone number that a book cannot hold"},
      {kHeader + record + "99999999999999999999\n", 3, "a phone number that a book cannot hold"},
      {kHeader + record + "%4\n", 3, "field 7 is not written as a field is"},
      {kHeader + "record x x.vcf " + kHash + " Ann%G1 Hill 1\n", 3,
       "field 5 is not written as a field is"},
      {kHeader + "record x x.vcf " + kHash + "  Ann Hill 1\n", 3,
       "field 5 is not written as a field is"},
      {kHeader + record + "1\noutside x.vcf " + kHash + "\n", 4, "a card file named a second time"},
      {kHeader + "outside x.vcf\n", 3, "a line of a card outside the book needs 3 fields"},
      {kHeader + "card x.vcf " + kHash + "\n", 3,
       "neither a record, a card outside the book nor a file skipped"},
      {kHeader + "skipped x.vcf\n", 3, "a line of a file skipped needs 3 fields"},
      {kHeader + "skipped x.txt why\n", 3, "not the name of a card file"},
      {kHeader + "skipped x.vcf why\nskipped x.vcf why\n", 4, "a file skipped named a second time"},
      {kHeader + "skipped x.vcf -\n", 3, "no reason a file was skipped"},
      {kHeader + full_book, 103, "more records than a book holds"},
  };
  for (const Case& c : cases) {
    const StateRead read = parse_sync_state(c.bytes);
    EXPECT_FALSE(read.state) << c.bytes;
    EXPECT_EQ(read.line, c.line) << c.bytes;
    EXPECT_EQ(read.problem, c.problem) << c.bytes;
  }
}

TEST(SyncState, KeptBesideTheDatabaseUnderAHiddenNameThatSaysWhatItIs) {
  EXPECT_EQ(sync_state_path("/home/ann/book.txt"), "/home/ann/.book.txt.sync");
  EXPECT_EQ(sync_state_path("book.txt"), ".book.txt.sync");
}

}  // namespace
}  // namespace addressbook
