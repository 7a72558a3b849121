#include "app/subcommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/run_contacts.h"
#include "tests/dbfile/temp_folder.h"
#include "tests/support/failing_file_operations.h"

namespace addressbook::testing {
namespace {

const std::string kTwoEntryExample = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";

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
          run({"import", "--format=" + format, file, "--output", path("new.txt"), "--replace"});
      EXPECT_EQ(to_file.status, kStatusExact) << label << ": " << to_file.err;
      EXPECT_EQ(to_file.out, "") << label;
      EXPECT_EQ(read_bytes(path("new.txt")), database) << label;
    }
  }
}

TEST_F(ContactsCommand, StoresWhatFitsAndSaysEachLossOrLeavesItOutWithExact) {
  const std::string cards =
      "BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:5551234\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Bartholomew Fitzgerald\r\nADR:;;Dale;;;;\r\nTEL:+44 20 1234\r\n"
      "TEL:2\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Cy \xE2\x82\xAC\r\nEMAIL:cy@example.com\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nEMAIL:nobody@example.com\r\nEND:VCARD\r\n";
  write_bytes(path("in.vcf"), cards);
  const std::string file = "addressbook: " + path("in.vcf");
  const std::string losses =
      file +
      ":6: \"Bartholomew Fitzgerald\": the name is cut to its first 20 characters: "
      "\"Bartholomew Fitzgera\"\n" +
      file + ":6: \"Bartholomew Fitzgerald\": kept the number 44201234; left out 2 (other)\n" +
      file + ":6: \"Bartholomew Fitzgerald\": the leading + of +44 20 1234 is not kept\n";
  const std::string cy_losses =
      file +
      ":12: \"Cy \xE2\x82\xAC\": the name \"Cy \xE2\x82\xAC\" is stored as \"Cy ?\" "
      "(code page 437 has no \xE2\x82\xAC)\n" +
      file + ":12: \"Cy \xE2\x82\xAC\": no address: stored as \"-\"\n" + file +
      ":12: \"Cy \xE2\x82\xAC\": no phone number: stored as 0\n";
  const std::string nobody =
      file + ":16: (no name): left out: it has no name, no address and no phone\n";
  const std::string unplaced = file + ": the table has no place for EMAIL (2 contacts)\n";
  const std::string report = losses + cy_losses + nobody + unplaced;

  for (const std::string mode : {"", "--lossy"}) {
    std::vector<std::string> words = {"import", path("in.vcf")};
    if (!mode.empty()) words.push_back(mode);
    const Outcome lossy = run(words);
    EXPECT_EQ(lossy.status, kStatusReported) << mode;
    EXPECT_EQ(lossy.out,
              "Ann\tHill\t5551234\r\nBartholomew Fitzgera\tDale\t44201234\r\nCy ?\t-\t0\r\n")
        << mode;
    EXPECT_EQ(lossy.err, report +
                             "addressbook: 4 contacts found: 1 stored exactly, 2 stored with "
                             "losses, 1 left out\n")
        << mode;
  }

  const Outcome exact = run({"import", "--exact", path("in.vcf")});
  EXPECT_EQ(exact.status, kStatusReported);
  EXPECT_EQ(exact.out, "Ann\tHill\t5551234\r\n");
  const std::string left_out = ": left out, as --exact keeps only contacts stored exactly\n";
  EXPECT_EQ(exact.err, losses + file + ":6: \"Bartholomew Fitzgerald\"" + left_out + cy_losses +
                           file + ":12: \"Cy \xE2\x82\xAC\"" + left_out + nobody + unplaced +
                           "addressbook: 4 contacts found: 1 stored exactly, 0 stored with "
                           "losses, 3 left out\n");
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
            "addressbook: standard input:102: \"P101\": left out: the book is full\n"
            "addressbook: standard input:103: \"P102\": left out: the book is full\n"
            "addressbook: 102 contacts found: 100 stored exactly, 0 stored with losses, 2 left "
            "out\n");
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
  write_bytes(path("empty.vcf"), "");
  write_bytes(path("header.csv"), "Name,Phone\r\n\r\n");
  const Case cases[] = {
      {path("open.vcf"), path("open.vcf") + ":1: the card that begins here has no END:VCARD"},
      {path("empty.vcf"), path("empty.vcf") + " holds no contacts"},
      {path("header.csv"), path("header.csv") + " holds no contacts"},
      {"/dev/null", "/dev/null holds no contacts"},
      {"-", "standard input holds no contacts"},
      {path("junk.vcf"), path("junk.vcf") + ":1: not a vCard: expected BEGIN:VCARD"},
      {path("quote.csv"),
       path("quote.csv") + ":2: a quoted field that begins in this row has no closing quote"},
      {path("absent.vcf"),
       path("absent.vcf") + ": cannot open the file (No such file or directory)"},
      {folder_.path().string(), folder_.path().string() + ": is a folder, not a file of contacts"},
  };
  for (const Case& c : cases) {
    for (const bool append : {false, true}) {
      std::vector<std::string> words = {"import",         path("good.vcf"),
                                        c.file,           "--output",
                                        path("book.txt"), append ? "--append" : "--replace"};
      const Outcome outcome = run(words);
      EXPECT_EQ(outcome.status, kStatusUsageOrFile) << c.file;
      EXPECT_EQ(outcome.err, "addressbook: " + c.message + "\n");
      EXPECT_EQ(read_bytes(path("book.txt")), kTwoEntryExample) << c.file;
    }
  }
  EXPECT_EQ(folder_.names(),
            (std::vector<std::string>{"book.txt", "empty.vcf", "good.vcf", "header.csv", "junk.vcf",
                                      "open.vcf", "quote.csv"}));
}

TEST_F(ContactsCommand, CsvIsToldByNameInAnyCaseAndOnStandardInputByFormat) {
  const std::string csv = "Name,Address,Phone\r\nAnn,Hill,5551234\r\n";
  write_bytes(path("contacts.Csv"), csv);
  const Outcome named = run({"import", path("contacts.Csv")});
  EXPECT_EQ(named.status, kStatusExact) << named.err;
  EXPECT_EQ(named.out, "Ann\tHill\t5551234\r\n");

  const Outcome piped = run({"import", "-"}, csv);
  EXPECT_EQ(piped.status, kStatusUsageOrFile);
  EXPECT_EQ(piped.err,
            "addressbook: standard input:1: not a vCard: expected BEGIN:VCARD\n"
            "addressbook: standard input was read as vCard; CSV on standard input needs "
            "--format csv\n");
  const Outcome told = run({"import", "--format", "csv", "-"}, csv);
  EXPECT_EQ(told.status, kStatusExact) << told.err;
  EXPECT_EQ(told.out, "Ann\tHill\t5551234\r\n");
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

  // Sparse: refused before any of it is read.
  write_bytes(path("huge.txt"), kTwoEntryExample);
  std::filesystem::resize_file(path("huge.txt"), std::uintmax_t{1} << 40);
  const Outcome huge = run({"export", path("huge.txt")});
  EXPECT_EQ(huge.status, kStatusUsageOrFile);
  EXPECT_EQ(huge.out, "");
  EXPECT_EQ(huge.err, "addressbook: " + path("huge.txt") +
                          ": is larger than 64 MiB, more than a database file holds\n");

  const Outcome missing = run({"export", path("absent.txt")});
  EXPECT_EQ(missing.status, kStatusUsageOrFile);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "addressbook: " + path("absent.txt") +
                             ": cannot open the database file (No such file or directory)\n");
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
      {"import", "--replace", "a.vcf"},
      {"import", "a.vcf", "--output", "b.txt", "--append", "--replace"},
      {"import", "--exact", "--lossy", "a.vcf"},
      {"import", "-", "a.vcf", "-"},
      {"export", "--exact", "a.txt"},
      {"sync"},
      {"sync", "book.txt"},
      {"sync", "book.txt", "cards", "more"},
      {"sync", "--force", "book.txt", "cards"},
  };
  for (const auto& words : cases) {
    const Outcome outcome = run(words);
    EXPECT_EQ(outcome.status, kStatusUsageOrFile) << words.size() << " words from " << words[0];
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(
        outcome.err.find("\nTry 'addressbook " + words[0] + " --help' for more information.\n"),
        std::string::npos)
        << outcome.err;
  }
  EXPECT_FALSE(run({}).status);
  EXPECT_FALSE(run({"list"}).status);
}

TEST_F(ContactsCommand, HelpGoesToStandardOutputWithStatusZero) {
  const std::vector<std::vector<std::string>> cases = {
      {"import", "--help"}, {"import", "-h"}, {"import", "a.vcf", "--output", "b.txt", "-h"},
      {"export", "--help"}, {"export", "-h"}, {"export", "--format", "xml", "--help"},
  };
  for (const auto& words : cases) {
    const Outcome outcome = run(words);
    EXPECT_EQ(outcome.status, kStatusExact) << words.size() << " words from " << words[0];
    EXPECT_EQ(outcome.out.rfind("Usage: addressbook " + words[0] + " [--format vcard|csv] ", 0), 0U)
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
  }
  EXPECT_NE(run({"import", "-h"}).out.find("--replace"), std::string::npos);
}

// The book-keeping: an import never empties a book, never adds to one unasked, and never lets
// it pass 100 entries.
TEST_F(ContactsCommand, NonEmptyOutputIsWrittenOnlyWithAppendOrReplace) {
  write_bytes(path("in.vcf"), "BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:1\r\nEND:VCARD\r\n");
  write_bytes(path("book.txt"), kTwoEntryExample);
  const Outcome refused = run({"import", path("in.vcf"), "--output", path("book.txt")});
  EXPECT_EQ(refused.status, kStatusUsageOrFile);
  EXPECT_EQ(refused.err, "addressbook: " + path("book.txt") +
                             " is not empty: --append adds the contacts behind its records, "
                             "--replace writes it afresh with the contacts alone; nothing was "
                             "written\n");
  EXPECT_EQ(read_bytes(path("book.txt")), kTwoEntryExample);

  // An empty file, or one not there, takes the contacts as a new book.
  write_bytes(path("empty.txt"), "");
  for (const std::string name : {"empty.txt", "new.txt"}) {
    const Outcome fresh = run({"import", path("in.vcf"), "--output", path(name)});
    EXPECT_EQ(fresh.status, kStatusExact) << name << ": " << fresh.err;
    EXPECT_EQ(read_bytes(path(name)), "Ann\tHill\t1\r\n") << name;
  }

  const Outcome replaced =
      run({"import", path("in.vcf"), "--output", path("book.txt"), "--replace"});
  EXPECT_EQ(replaced.status, kStatusExact) << replaced.err;
  EXPECT_EQ(read_bytes(path("book.txt")), "Ann\tHill\t1\r\n");
}

TEST_F(ContactsCommand, AnImportThatStoresNoContactWritesNothing) {
  write_bytes(path("book.txt"), kTwoEntryExample);
  write_bytes(path("nameless.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:hi\r\nEND:VCARD\r\n");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"import", "--exact", path("nameless.vcf")},
        std::vector<std::string>{"import", "--exact", path("nameless.vcf"), "--output",
                                 path("book.txt"), "--replace"},
        std::vector<std::string>{"import", "--exact", path("nameless.vcf"), "--output",
                                 path("new.txt")}}) {
    const Outcome outcome = run(words);
    EXPECT_EQ(outcome.status, kStatusReported) << words.size();
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("addressbook: 2 contacts found: 0 stored exactly, 0 stored with "
                               "losses, 2 left out\n"
                               "addressbook: no contact was stored, so nothing was written\n"),
              std::string::npos)
        << outcome.err;
  }
  EXPECT_EQ(read_bytes(path("book.txt")), kTwoEntryExample);
  EXPECT_EQ(folder_.names(), (std::vector<std::string>{"book.txt", "nameless.vcf"}));
}

TEST_F(ContactsCommand, AppendCountsTheRecordsTheBookHolds) {
  std::string book;
  for (int row = 1; row <= 95; ++row) book += "Old" + std::to_string(row) + "\tHill\t1\r\n";
  std::string rows = "name,address,phone\n";
  for (int row = 1; row <= 8; ++row) rows += "New" + std::to_string(row) + ",Dale,2\n";
  write_bytes(path("book.txt"), book);
  write_bytes(path("new.csv"), rows);
  const Outcome outcome =
      run({"import", path("new.csv"), "--output", path("book.txt"), "--append"});
  EXPECT_EQ(outcome.status, kStatusReported);
  std::string expected = book;
  for (int row = 1; row <= 5; ++row) expected += "New" + std::to_string(row) + "\tDale\t2\r\n";
  EXPECT_EQ(read_bytes(path("book.txt")), expected);
  std::string err;
  for (int row = 6; row <= 8; ++row) {
    err += "addressbook: " + path("new.csv") + ":" + std::to_string(row + 1) + ": \"New" +
           std::to_string(row) + "\": left out: the book is full\n";
  }
  EXPECT_EQ(outcome.err,
            err +
                "addressbook: 8 contacts found: 5 stored exactly, 0 stored with losses, 3 left "
                "out\n");

  // A full book takes nothing and stays as it is.
  const Outcome full = run({"import", path("new.csv"), "--output", path("book.txt"), "--append"});
  EXPECT_EQ(full.status, kStatusReported);
  EXPECT_EQ(read_bytes(path("book.txt")), expected);
  EXPECT_NE(full.err.find("no contact was stored, so nothing was written"), std::string::npos);
}

// The book can change while the contacts are read: what was seen of it then must still hold
// when the save writes it, under the save's lock. --replace writes only over the book it saw;
// --append goes behind the records the book holds then, where they leave room and end whole.
TEST_F(ContactsCommand, BookChangedDuringReadIsWrittenOnlyAsTheManualSays) {
  std::string book;
  for (int row = 1; row <= 98; ++row) book += "Old" + std::to_string(row) + "\tHill\t1\r\n";
  write_bytes(path("new.csv"), "name,address,phone\nNew1,Dale,2\nNew2,Dale,2\n");
  const std::string ours = "New1\tDale\t2\r\nNew2\tDale\t2\r\n";
  const std::string whole = "Theirs\tVale\t3\r\n";
  const std::string unfinished = "Theirs\r\n";
  struct Case {
    const char* what;
    std::optional<std::string> before;  // nothing: no book
    std::string theirs;                 // what another program adds meanwhile
    std::vector<std::string> words;
    bool written;
    std::string message;  // when not written
  };
  const std::string output = path("book.txt");
  const std::string not_written = "; nothing was written";
  const Case cases[] = {
      {"a full book that gained a record",
       book,
       whole,
       {"--append"},
       false,
       output +
           ": another program added records meanwhile, and the book has no room for the "
           "contacts now" +
           not_written},
      {"a book with room that gained a record", "Old\tHill\t1\r\n", whole, {"--append"}, true, ""},
      {"a book that gained an unfinished record",
       "Old\tHill\t1\r\n",
       unfinished,
       {"--append"},
       false,
       output +
           ": another program changed the book meanwhile: its last record is unfinished (1 "
           "word of 3), so records put behind it would be read out of place" +
           not_written},
      {"a new book made meanwhile",
       std::nullopt,
       whole,
       {},
       false,
       output +
           " is not empty: --append adds the contacts behind its records, --replace writes "
           "it afresh with the contacts alone" +
           not_written},
      {"a book replaced that gained a record",
       "Old\tHill\t1\r\n",
       whole,
       {"--replace"},
       false,
       output + ": another program changed the book while the contacts were read" + not_written},
      {"a book to replace made meanwhile",
       std::nullopt,
       whole,
       {"--replace"},
       false,
       output + ": another program changed the book while the contacts were read" + not_written},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(output);
    if (c.before) write_bytes(output, *c.before);
    FailingFileOperations files(Step::write, 0);
    bool changed = false;  // once: a book made meanwhile is locked again
    files.before_lock = [&](const SaveTarget&) {
      if (changed) return;
      changed = true;
      const std::string now = std::filesystem::exists(output) ? read_bytes(output) : "";
      write_bytes(output, now + c.theirs);
    };
    std::vector<std::string> words = {"import", path("new.csv"), "--output", output};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome outcome = run_with(files, words);
    const std::string found =
        "addressbook: 2 contacts found: 2 stored exactly, 0 stored with losses, 0 left out\n";
    if (c.written) {
      EXPECT_EQ(outcome.status, kStatusExact) << c.what;
      EXPECT_EQ(read_bytes(output), c.before.value_or("") + c.theirs + ours) << c.what;
      EXPECT_EQ(outcome.err, found) << c.what;
    } else {
      EXPECT_EQ(outcome.status, kStatusUsageOrFile) << c.what;
      EXPECT_EQ(read_bytes(output), c.before.value_or("") + c.theirs) << c.what;
      EXPECT_EQ(outcome.err, found + "addressbook: " + c.message + "\n") << c.what;
    }
  }
}

// An import writes its book through the same seam as a save: a fault at any step of it, with
// any of the errors a disk gives, leaves the book as it was and no part of a file behind, and
// says the system's reason; or, where the fault comes after the book is whole, the book is
// whole and the import says so.
TEST_F(ContactsCommand, AnyFaultInAnImportLeavesTheBookWholeAndSaysWhy) {
  const std::string old_book = "Old\tHill\t1\r\n";
  const std::string ours = "Ann\tHill\t5551234\r\n";
  write_bytes(path("in.vcf"),
              "BEGIN:VCARD\r\nFN:Ann\r\nADR:;;Hill;;;;\r\nTEL:5551234\r\nEND:VCARD\r\n");
  struct Mode {
    std::vector<std::string> words;
    std::optional<std::string> before;
    std::string after;
  };
  const Mode modes[] = {
      {{"--append"}, old_book, old_book + ours},
      {{"--replace"}, old_book, ours},
      {{}, std::nullopt, ours},
  };
  const auto parts_left = [&] {
    std::vector<std::string> parts;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "in.vcf" && name != "book.txt") parts.push_back(name);
    }
    return parts;
  };
  const Step steps[] = {Step::inspect,        Step::lock,   Step::read,     Step::open,
                        Step::read_last_byte, Step::write,  Step::cut_back, Step::flush,
                        Step::close,          Step::rename, Step::list,     Step::remove};
  for (const Mode& mode : modes) {
    for (const Step step : steps) {
      for (const int error : {ENOSPC, EIO, EDQUOT, EINTR}) {
        for (int occurrence = 1;; ++occurrence) {
          const std::string what = (mode.words.empty() ? "new" : mode.words[0]) + ", " +
                                   name_of(step) + " " + std::to_string(occurrence) + ": " +
                                   std::strerror(error);
          std::filesystem::remove(path("book.txt"));
          if (mode.before) write_bytes(path("book.txt"), *mode.before);
          FailingFileOperations failing(step, occurrence, error);
          std::vector<std::string> words = {"import", path("in.vcf"), "--output", path("book.txt")};
          words.insert(words.end(), mode.words.begin(), mode.words.end());
          const Outcome outcome = run_with(failing, words);
          if (failing.calls() < occurrence) break;  // no such step left
          EXPECT_EQ(parts_left(), std::vector<std::string>{}) << what;
          const bool exists = std::filesystem::exists(path("book.txt"));
          if (outcome.status == kStatusExact) {
            EXPECT_EQ(exists ? read_bytes(path("book.txt")) : "", mode.after) << what;
            continue;
          }
          EXPECT_EQ(outcome.status, kStatusUsageOrFile) << what << ": " << outcome.err;
          EXPECT_NE(outcome.err.find(std::strerror(error)), std::string::npos)
              << what << ": " << outcome.err;
          if (mode.before) {
            EXPECT_EQ(exists ? read_bytes(path("book.txt")) : "", *mode.before) << what;
          } else {
            EXPECT_FALSE(exists) << what;
          }
        }
      }
    }
  }
}

// Records behind an unfinished last record would be read shifted by its words, and behind an
// end mark not at all: such a book is not appended to.
TEST_F(ContactsCommand, AppendOntoABookEndingInAnUnfinishedRecordIsRefused) {
  struct Case {
    std::string book;
    std::string why;
  };
  const Case cases[] = {
      {"Ann\tHill\t5551234\r\nBob\r\n",
       "its last record is unfinished (1 word of 3), so records put behind it would be read out "
       "of place"},
      {"Ann Hill\r\n",
       "its last record is unfinished (2 words of 3), so records put behind it would be read out "
       "of place"},
      {"Ann\tHill\t5551234\r\n\x1A",
       "its data ends at a 0x1A byte before the file does, so records put behind it would never "
       "be read"},
  };
  write_bytes(path("new.csv"), "name,address,phone\nNew,Dale,2\n");
  for (const Case& c : cases) {
    write_bytes(path("book.txt"), c.book);
    const Outcome outcome =
        run({"import", path("new.csv"), "--output", path("book.txt"), "--append"});
    EXPECT_EQ(outcome.status, kStatusUsageOrFile) << c.why;
    EXPECT_EQ(read_bytes(path("book.txt")), c.book);
    EXPECT_EQ(outcome.err,
              "addressbook: " + path("book.txt") + ": " + c.why + "; nothing was written\n");
  }
}

TEST_F(ContactsCommand, TheReportIsInTheLocalesCharacterSet) {
  write_bytes(path("in.vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:J\xC3\xBCrgen \xC5\x81\r\nTEL:1\r\nADR:;;H;;;;\r\n"
              "END:VCARD\r\n");
  const Outcome latin = run({"import", path("in.vcf")}, "", "ISO-8859-1");
  EXPECT_EQ(latin.status, kStatusReported);
  EXPECT_EQ(latin.out, "J\x81rgen L\tH\t1\r\n");
  EXPECT_EQ(latin.err, "addressbook: " + path("in.vcf") +
                           ":1: \"J\xFCrgen ?\": the name \"J\xFCrgen ?\" is stored as \"J\xFCrgen "
                           "L\" (code page 437 has no ?)\n"
                           "addressbook: 1 contact found: 0 stored exactly, 1 stored with losses, "
                           "0 left out\n");
  const Outcome utf8 = run({"import", path("in.vcf")}, "", "ANSI_X3.4-1968");
  EXPECT_NE(utf8.err.find("\"J\xC3\xBCrgen \xC5\x81\""), std::string::npos) << utf8.err;
}

TEST_F(ContactsCommand, SyncAnswersHelpOnStandardOutput) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"sync", "--help"}, {"sync", "-h"}, {"sync", "book.txt", "-h"}}) {
    const Outcome outcome = run(words);
    EXPECT_EQ(outcome.status, kStatusExact);
    EXPECT_TRUE(outcome.out.starts_with(
        "Usage: addressbook sync [--allow-mass-removal] [--allow-mass-edit]\n"
        "                        [--book-wins] DATABASE FOLDER\n"))
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_FALSE(std::filesystem::exists(path("book.txt")));
}

TEST_F(ContactsCommand, SyncStatusSaysWhetherSidesAgreeOrSomethingWasSaid) {
  write_bytes(folder_ / "book.txt", kTwoEntryExample);
  const Outcome first = run({"sync", path("book.txt"), path("cards")});
  EXPECT_EQ(first.status, kStatusExact);
  EXPECT_EQ(first.err,
            "addressbook: 0 records added, 0 removed, 0 replaced; 2 cards written, 0 removed; 0 "
            "conflicts; 0 cards outside the book\n");
  write_bytes(folder_ / "cards" / "x.vcf", "not a card");
  const Outcome second = run({"sync", "--", path("book.txt"), path("cards")});
  EXPECT_EQ(second.status, kStatusReported);
  EXPECT_EQ(second.err, "addressbook: " + path("cards/x.vcf") +
                            ": line 1: not a vCard: expected BEGIN:VCARD; it stays in the folder, "
                            "not in the book\naddressbook: 0 records added, 0 removed, 0 "
                            "replaced; 0 cards written, 0 removed; 0 conflicts; 0 cards outside "
                            "the book; 1 card unreadable\n");
  const Outcome failed = run({"sync", path("book.txt"), path("book.txt")});
  EXPECT_EQ(failed.status, kStatusUsageOrFile);
  EXPECT_EQ(read_bytes(folder_ / "book.txt"), kTwoEntryExample);
}

}  // namespace
}  // namespace addressbook::testing
