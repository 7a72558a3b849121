#include "app/contacts_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dbfile/posix_file_operations.h"
#include "tests/dbfile/temp_folder.h"

namespace addressbook::testing {
namespace {

const std::string kTwoEntryExample = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& words, const std::string& input = {}) {
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  PosixFileOperations files;
  Outcome outcome;
  outcome.status = run_contacts_command(arguments, {in, out, err}, files);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

// Records that hold every byte a database field can carry, blanks inside names and
// addresses, and phone numbers of every sign and size.
std::string every_byte_database() {
  std::string pool;
  for (unsigned byte = 1; byte < 256; ++byte) {
    const bool storable = byte != 0x1A && byte != ' ' && (byte < 0x09 || byte > 0x0D);
    if (storable) pool.push_back(static_cast<char>(byte));
  }
  std::string database;
  const std::int64_t phones[] = {0, -5, 999999999999999, -99999999999999, 2147483648, 7};
  std::size_t phone = 0;
  for (std::size_t start = 0; start < pool.size(); start += 20) {
    const std::string name = pool.substr(start, 20);
    const std::string address = pool.substr((start * 3) % pool.size(), 100);
    database.append(name).append("\t").append(address).append("\t");
    database.append(std::to_string(phones[phone++ % 6])).append("\r\n");
  }
  database += "Ann  Smith\t12 Hill St, Springfield\t5551234\r\n";
  return database;
}

class ContactsCommand : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return (folder_ / name).string(); }

  TempFolder folder_;
};

TEST_F(ContactsCommand, DatabaseThroughEitherFormatComesBackByteForByte) {
  for (const std::string& database : {kTwoEntryExample, every_byte_database()}) {
    for (const std::string format : {"vcard", "csv"}) {
      const std::string label = format + ", " + std::to_string(database.size()) + " bytes";
      write_bytes(path("book.txt"), database);
      const Outcome exported = run({"export", "--format", format, path("book.txt")});
      ASSERT_EQ(exported.status, kStatusExact) << label << ": " << exported.err;
      const std::string file = path(format == "csv" ? "contacts.csv" : "contacts.vcf");
      write_bytes(file, exported.out);

      const Outcome to_output = run({"import", file});
      EXPECT_EQ(to_output.status, kStatusExact) << label << ": " << to_output.err;
      EXPECT_EQ(to_output.out, database) << label;

      const Outcome to_file =
          run({"import", "--format=" + format, file, "--output", path("new.txt")});
      EXPECT_EQ(to_file.status, kStatusExact) << label << ": " << to_file.err;
      EXPECT_EQ(to_file.out, "") << label;
      EXPECT_EQ(read_bytes(path("new.txt")), database) << label;
    }
  }
}

TEST_F(ContactsCommand, ContactsThatDoNotFitAreReportedAndLeftOutOrStoredWithLossy) {
  const std::string cards =
      "BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:5551234\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Bartholomew Fitzgerald\r\nADR:;;Dale;;;;\r\nTEL:+44 20 1234\r\n"
      "TEL:2\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Cy \xE2\x82\xAC\r\nEND:VCARD\r\n";
  write_bytes(path("in.vcf"), cards);
  const Outcome strict = run({"import", path("in.vcf")});
  EXPECT_EQ(strict.status, kStatusReported);
  EXPECT_EQ(strict.out, "Ann\tHill\t5551234\r\n");
  EXPECT_EQ(strict.err,
            "addressbook: " + path("in.vcf") +
                ":6: \"Bartholomew Fitzgerald\": a name longer than 20 bytes; several phone "
                "numbers (the first is used); a leading \"+\" the number cannot keep (left out)\n"
                "addressbook: " +
                path("in.vcf") +
                ":12: \"Cy \xE2\x82\xAC\": characters outside the code page; no address; no phone "
                "(left out)\n");

  const Outcome lossy = run({"import", "--lossy", path("in.vcf")});
  EXPECT_EQ(lossy.status, kStatusReported);
  EXPECT_EQ(lossy.out,
            "Ann\tHill\t5551234\r\nBartholomew Fitzgera\tDale\t44201234\r\nCy ?\t-\t0\r\n");
  EXPECT_NE(lossy.err.find("(stored with what fits)"), std::string::npos);
}

TEST_F(ContactsCommand, OnlyTheFirstHundredContactsAreKept) {
  std::string rows = "name,address,phone\r\n";
  for (int row = 1; row <= 102; ++row) rows += "P" + std::to_string(row) + ",Hill,1\r\n";
  const Outcome outcome = run({"import", "--format", "csv", "-"}, rows);
  EXPECT_EQ(outcome.status, kStatusReported);
  std::string expected;
  for (int row = 1; row <= 100; ++row) expected += "P" + std::to_string(row) + "\tHill\t1\r\n";
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err,
            "addressbook: standard input:102: \"P101\": more than 100 contacts (the first 100 are "
            "kept) (left out)\n"
            "addressbook: standard input:103: \"P102\": more than 100 contacts (the first 100 are "
            "kept) (left out)\n");
}

TEST_F(ContactsCommand, AFileThatIsNotContactsWritesNothingAtAll) {
  write_bytes(path("good.vcf"),
              "BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:1\r\nEND:VCARD\r\n");
  write_bytes(path("open.vcf"), "BEGIN:VCARD\r\nFN:Bob\r\nTEL:2\r\n");
  write_bytes(path("junk.vcf"), std::string("\x7F"
                                            "ELF\x02\x01\0\0",
                                            8));
  write_bytes(path("quote.csv"), "name,phone\r\n\"Ann,1\r\n");
  write_bytes(path("book.txt"), kTwoEntryExample);
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {path("open.vcf"), path("open.vcf") + ":1: the card that begins here has no END:VCARD"},
      {path("junk.vcf"), path("junk.vcf") + ":1: not a vCard: expected BEGIN:VCARD"},
      {path("quote.csv"),
       path("quote.csv") + ":2: a quoted field that begins in this row has no closing quote"},
      {path("absent.vcf"), path("absent.vcf") + ": cannot open the file"},
      {folder_.path().string(), folder_.path().string() + ": is a folder, not a file of contacts"},
  };
  for (const Case& c : cases) {
    for (const bool append : {false, true}) {
      std::vector<std::string> words = {"import", path("good.vcf"), c.file, "--output",
                                        path("book.txt")};
      if (append) words.push_back("--append");
      const Outcome outcome = run(words);
      EXPECT_EQ(outcome.status, kStatusUsageOrFile) << c.file;
      EXPECT_EQ(outcome.err, "addressbook: " + c.message + "\n");
      EXPECT_EQ(read_bytes(path("book.txt")), kTwoEntryExample) << c.file;
    }
  }
  EXPECT_EQ(folder_.names(), (std::vector<std::string>{"book.txt", "good.vcf", "junk.vcf",
                                                       "open.vcf", "quote.csv"}));
}

TEST_F(ContactsCommand, AppendPutsTheContactsBehindTheRecords) {
  write_bytes(path("book.txt"), "Old\tFile\t1");  // no line end: the save adds one
  const Outcome outcome =
      run({"import", "-", "--append", "--output", path("book.txt")},
          "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nADR:;;Hill;;;;\nTEL:5551234\nEND:VCARD\n");
  EXPECT_EQ(outcome.status, kStatusExact) << outcome.err;
  EXPECT_EQ(read_bytes(path("book.txt")), "Old\tFile\t1\r\nAnn\tHill\t5551234\r\n");
}

TEST_F(ContactsCommand, ExportReportsRecordsTheLoaderWouldNotTake) {
  write_bytes(path("long.txt"),
              "Ann\tHill\t1\r\n" + std::string(21, 'n') + "\tDale\t2\r\nC\tD\t3\r\n");
  const Outcome invalid = run({"export", "--format", "csv", path("long.txt")});
  EXPECT_EQ(invalid.status, kStatusReported);
  EXPECT_EQ(invalid.out, "name,address,phone\r\nAnn,Hill,1\r\n");
  EXPECT_EQ(invalid.err, "addressbook: " + path("long.txt") +
                             ": record 2 has a field longer than its limit; it and the records "
                             "behind it are not exported\n");

  std::string many;
  for (int row = 0; row < 101; ++row) many += "A\tB\t" + std::to_string(row) + "\r\n";
  write_bytes(path("many.txt"), many);
  const Outcome full = run({"export", path("many.txt")});
  EXPECT_EQ(full.status, kStatusReported);
  EXPECT_NE(full.out.find("TEL:99\r\nEND:VCARD\r\n"), std::string::npos);
  EXPECT_EQ(full.out.find("TEL:100\r\n"), std::string::npos);
  EXPECT_EQ(full.err,
            "addressbook: " + path("many.txt") + ": only the first 100 records are exported\n");

  const Outcome missing = run({"export", path("absent.txt")});
  EXPECT_EQ(missing.status, kStatusUsageOrFile);
  EXPECT_EQ(missing.out, "");
}

TEST_F(ContactsCommand, UsageErrorsSayHowAndDoNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"export"},
      {"export", "a.txt", "b.txt"},
      {"export", "--format", "xml", "a.txt"},
      {"export", "--format"},
      {"export", "--lossy", "a.txt"},
      {"import"},
      {"import", "--output"},
      {"import", "--append", "a.vcf"},
      {"import", "--format=json", "a.vcf"},
      {"import", "--quiet", "a.vcf"},
  };
  for (const auto& words : cases) {
    const Outcome outcome = run(words);
    EXPECT_EQ(outcome.status, kStatusUsageOrFile) << words.size() << " words from " << words[0];
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("addressbook: usage: addressbook " + words[0]), std::string::npos)
        << outcome.err;
  }
  EXPECT_FALSE(run({}).status);
  EXPECT_FALSE(run({"list"}).status);
}

}  // namespace
}  // namespace addressbook::testing
