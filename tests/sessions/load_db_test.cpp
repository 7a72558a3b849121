#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dbfile/record_format.h"
#include "tests/dbfile/temp_folder.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

using namespace std::string_literals;

constexpr Attribute kBlinkingBlackOnBlue = 0x90;
const std::string kTwoEntryExample = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";
const std::vector<EntryRow> kAnnAndBob = {{"Ann", "Hill", 5551234}, {"Bob", "Dale", 5559876}};

std::string records_file(int count) {
  std::string bytes;
  for (int number = 0; number < count; ++number) {
    bytes += format_record("N" + std::to_string(number), "A" + std::to_string(number), number);
  }
  return bytes;
}

std::vector<EntryRow> numbered_entries(int count) {
  std::vector<EntryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int number = 0; number < count; ++number) {
    rows.push_back({"Old" + std::to_string(number), "Street", number});
  }
  return rows;
}

class LoadDatabase : public ::testing::Test {
 protected:
  // Menu key 7 and the path of a file holding bytes.
  void load_file(Session& session, std::string_view bytes) {
    const std::filesystem::path path = folder_ / "book.txt";
    write_bytes(path, bytes);
    session.press("7");
    session.type(path.string());
  }
  void expect_back_at_menu(const Session& session, const std::string& what = "") {
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << what;
  }

  TempFolder folder_;
};

TEST_F(LoadDatabase, TwoEntryExampleLoadsBothEntriesAndSaysSo) {
  Session session;
  session.press("7");
  EXPECT_EQ(session.row_text(1), ">>load Database<<");
  EXPECT_EQ(session.row_text(8), "Enter Path and File name of the database e.g. c:\\add_book.txt");
  for (const int row : {2, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(session.row_text(row), "") << row;
  }
  EXPECT_EQ(session.cursor(), (Position{1, 9}));

  const std::filesystem::path path = folder_ / "book.txt";
  write_bytes(path, kTwoEntryExample);
  session.type(path.string());
  EXPECT_EQ(session.row_text(9), path.string());
  EXPECT_EQ(session.row_text(10), "Databse loaded");
  EXPECT_EQ(session.attribute_at({1, 10}), kNormalAttribute);
  EXPECT_EQ(session.cursor(), (Position{15, 10}));

  session.press("x");
  expect_back_at_menu(session);
  EXPECT_EQ(entries_of(session.table()), kAnnAndBob);
}

TEST_F(LoadDatabase, FileWithoutRecordsEmptiesTheTable) {
  for (const std::string& bytes :
       {""s, " \r\n\t\n\v\f "s, "Ann Hill"s, "\x1A"s + kTwoEntryExample}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    load_file(session, bytes);
    EXPECT_EQ(session.row_text(10), "Databse loaded") << bytes;
    session.press("x");
    expect_back_at_menu(session, bytes);
    EXPECT_EQ(session.table().add_count, 0) << bytes;
  }
}

TEST_F(LoadDatabase, RecordsReplaceTheEntriesInUseAndLeaveTheRowsBehind) {
  Session session;
  fill_table(session.table(), numbered_entries(50));
  load_file(session, records_file(10));
  session.press("x");
  EXPECT_EQ(session.table().add_count, 10);
  EXPECT_EQ(entries_of(session.table())[9], (EntryRow{"N9", "A9", 9}));
  EXPECT_EQ(session.table().name[10].view(), "Old10");  // a leftover, no entry
}

TEST_F(LoadDatabase, OverlongFieldRefusesTheRecordAndEndsTheLoad) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<EntryRow> loaded;
  };
  const std::string name20(20, 'n');
  const std::string address100(100, 'a');
  const std::string phone15 = "+00000000000042";
  const Case cases[] = {
      {"a first name of 21", std::string(21, 'n') + "\tHill\t5\r\n" + kTwoEntryExample, {}},
      {"a second phone text of 16",
       "Ann\tHill\t1\r\nBob\tDale\t1234567890123456\r\nCy\tDock\t3\r\n",
       {{"Ann", "Hill", 1}}},
      {"an address of 101", kTwoEntryExample + "Cy\t" + std::string(101, 'a') + "\t3\r\n",
       kAnnAndBob},
      {"a name of 21 with blanks",
       "Ann\tHill\t1\r\nAnn Lee Wu Long Naming\tHill\t2\r\n",
       {{"Ann", "Hill", 1}}},
      {"a word of a megabyte",
       "Ann\tHill\t1\r\n" + std::string(1 << 20, 'w') + " Dale 2\r\n",
       {{"Ann", "Hill", 1}}},
      // Only the text before a zero byte is stored, and only it is measured.
      {"a long name before a zero byte", std::string(21, 'n') + "\0b\tHill\t1\r\n"s, {}},
      {"a shifted address",
       "Ann\t12 Hill St\t5\r\n" + std::string(30, 'x') + " b c\r\n",
       {{"Ann", "12 Hill St", 5}}},
  };
  for (const Case& c : cases) {
    Session session;
    fill_table(session.table(), numbered_entries(5));
    load_file(session, c.bytes);
    EXPECT_EQ(session.row_text(10), "Error in Database") << c.what;
    // Standard output keeps the cleared screen's colours.
    EXPECT_EQ(session.attribute_at({1, 10}), kNormalAttribute) << c.what;
    EXPECT_EQ(session.cursor(), (Position{18, 10})) << c.what;
    session.press("x");
    EXPECT_EQ(session.row_text(10), "Error in DatabaseDatabse loaded") << c.what;
    EXPECT_EQ(session.cursor(), (Position{32, 10})) << c.what;
    session.press("x");
    expect_back_at_menu(session, c.what);
    EXPECT_EQ(entries_of(session.table()), c.loaded) << c.what;
  }
}

TEST_F(LoadDatabase, FieldsAtTheirLimitsAreLoadedWhole) {
  Session session;
  const std::string name(20, 'n');
  const std::string address(100, 'a');
  load_file(session, name + " " + address + " +00000000000042\n");
  EXPECT_EQ(session.row_text(10), "Databse loaded");
  session.press("x");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{name, address, 42}}));
}

TEST_F(LoadDatabase, AddressesWithBlanksComeBackWhole) {
  Session session;
  load_file(session, "Ann Lee\t12 Hill St\t5551234\r\nBob\tDale\t-5\r\n");
  session.press("x");
  EXPECT_EQ(entries_of(session.table()),
            (std::vector<EntryRow>{{"Ann Lee", "12 Hill St", 5551234}, {"Bob", "Dale", -5}}));
}

TEST_F(LoadDatabase, ZeroByteEndsAStoredText) {
  Session session;
  load_file(session, "A\0B\tHi\0ll\t5\r\n"s);
  session.press("x");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"A", "Hi", 5}}));
}

TEST_F(LoadDatabase, FieldsAreMeasuredUpToTheirFirstZeroByte) {
  Session session;
  load_file(session, "Ann\0"s + std::string(30, 'b') + "\tHi\0"s + std::string(110, 'l') +
                         "\t5\0"s + std::string(20, '9') + "\r\n");
  EXPECT_EQ(session.row_text(10), "Databse loaded");
  session.press("x");
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{{"Ann", "Hi", 5}}));
}

TEST_F(LoadDatabase, ReadErrorSaysSoAndKeepsTheTable) {
  Session session;
  fill_table(session.table(), kAnnAndBob);
  session.table().add_count = 1;
  // Its first bytes are no memory of the program, so reading them fails.
  session.press("7");
  session.type("/proc/self/mem");
  EXPECT_EQ(session.row_text(10), "");
  EXPECT_EQ(session.row_text(11), "There was an error reading your database file!");
  session.press("x");
  expect_back_at_menu(session);
  EXPECT_EQ(session.table().add_count, 1);
  EXPECT_EQ(entries_of(session.table()), (std::vector<EntryRow>{kAnnAndBob[0]}));
  EXPECT_EQ(session.table().name[1].view(), "Bob");
}

// Sparse files: a book of any length is refused at once, before any of it is read, with the
// reason on a row of its own; reading a terabyte of zero bytes would take hours.
TEST_F(LoadDatabase, BookBeyondTheSizeLimitIsRefusedAtOnceWithTheReason) {
  for (const off_t length : {off_t{64 << 20} + 1, off_t{1} << 40}) {
    const std::filesystem::path path = folder_ / "huge.txt";
    write_bytes(path, kTwoEntryExample);
    ASSERT_EQ(::truncate(path.c_str(), length), 0);
    Session session;
    fill_table(session.table(), kAnnAndBob);
    session.table().add_count = 1;
    session.press("7");
    session.type(path.string());
    EXPECT_EQ(session.row_text(11), "There was an error reading your database file!") << length;
    EXPECT_EQ(session.row_text(12),
              "The file is larger than 64 MiB, more than a database file holds")
        << length;
    EXPECT_EQ(session.attribute_at({1, 12}), kBlinkingBlackOnBlue) << length;
    session.press("x");
    expect_back_at_menu(session, std::to_string(length));
    EXPECT_EQ(session.table().add_count, 1) << length;
    EXPECT_EQ(session.table().name[1].view(), "Bob") << length;
  }
}

TEST_F(LoadDatabase, TypedLettersOfTheCodePageNameTheFileTheUserSees) {
  write_bytes(folder_ / "caf\xC3\xA9.txt", kTwoEntryExample);
  Session session;
  session.press("7");
  session.type((folder_ / "caf\x82.txt").string());
  EXPECT_EQ(session.row_text(10), "Databse loaded");
  session.press("x");
  EXPECT_EQ(entries_of(session.table()), kAnnAndBob);
}

TEST_F(LoadDatabase, MoreThanAHundredRecordsLoadTheFirstHundredWithAWarning) {
  const std::string over_limit_phone = format_record("Late", "A", 1).insert(7, 20, '9');
  for (const std::string& behind :
       {records_file(150).substr(records_file(100).size()), "Late A 1\r\n"s, over_limit_phone}) {
    Session session;
    load_file(session, records_file(100) + behind);
    EXPECT_EQ(session.row_text(10), "Only the first 100 records of the file were loaded");
    EXPECT_EQ(session.attribute_at({1, 10}), kBlinkingBlackOnBlue);
    EXPECT_EQ(session.attribute_at({50, 10}), kBlinkingBlackOnBlue);
    EXPECT_EQ(session.attribute_at({51, 10}), kNormalAttribute);
    EXPECT_EQ(session.row_text(11), "Databse loaded");
    EXPECT_EQ(session.attribute_at({1, 11}), kNormalAttribute);
    EXPECT_EQ(session.cursor(), (Position{15, 11}));
    session.press("x");
    expect_back_at_menu(session);
    EXPECT_EQ(session.table().add_count, 100);
    EXPECT_EQ(entries_of(session.table())[99], (EntryRow{"N99", "A99", 99}));
  }
}

TEST_F(LoadDatabase, HundredRecordsAndAnUnfinishedOneLoadWithoutAWarning) {
  for (const std::string& behind : {""s, "Late A"s, "\r\n\r\n  "s}) {
    Session session;
    load_file(session, records_file(100) + behind);
    EXPECT_EQ(session.row_text(10), "Databse loaded") << behind;
    EXPECT_EQ(session.row_text(11), "") << behind;
    session.press("x");
    EXPECT_EQ(session.table().add_count, 100) << behind;
  }
}

TEST_F(LoadDatabase, PathThatCannotBeOpenedChangesNothing) {
  std::filesystem::create_directory(folder_ / "folder");
  const std::string fifo = (folder_ / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string paths[] = {(folder_ / "missing.txt").string(),
                               (folder_ / "no-folder" / "book.txt").string(),
                               (folder_ / "folder").string(),
                               fifo,
                               "/dev/zero",
                               "/dev/null",
                               ""};
  for (const std::string& path : paths) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    session.press("7");
    session.type(path);
    EXPECT_EQ(session.row_text(10), "") << path;
    EXPECT_EQ(session.row_text(11), "There was an error reading your database file!") << path;
    // The error stream keeps the cleared screen's colours.
    EXPECT_EQ(session.attribute_at({1, 11}), kNormalAttribute) << path;
    EXPECT_EQ(session.cursor(), (Position{47, 11})) << path;
    session.press("x");
    expect_back_at_menu(session, path);
    EXPECT_EQ(entries_of(session.table()), kAnnAndBob) << path;
  }
}

}  // namespace
}  // namespace addressbook::testing
