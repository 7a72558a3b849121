// Every step of a save made to fail in turn, as a user sees it: the error is shown, the program
// goes back to the menu, the table is unchanged and the old file is byte for byte as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dbfile/temp_folder.h"
#include "tests/support/failing_file_operations.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

// Without a final line end, so an append first writes one.
const std::string kOldFile = "Old\tFile\t1\r\nLast\tLine\t4";

TEST(SaveFaults, AnyFailingStepShowsTheErrorAndKeepsTableAndFile) {
  struct Case {
    Step step;
    int occurrence;
    const char* message;
  };
  const Case cases[] = {
      {Step::inspect, 1, "Error opening file! Can't save database"},
      {Step::open, 1, "Error opening file! Can't save database"},
      {Step::write, 1, "Error writing file! The database was not saved"},
      {Step::write, 2, "Error writing file! The database was not saved"},
      {Step::write, 3, "Error writing file! The database was not saved"},
      {Step::flush, 1, "Error writing file! The database was not saved"},
      {Step::close, 1, "Error writing file! The database was not saved"},
      {Step::rename, 1, "Error writing file! The database was not saved"},
  };
  const std::vector<EntryRow> entries = {{"Ann Lee", "12 Hill St", 5551234}, {"Bob", "Dale", -5}};
  for (const char* mode : {"w", "a"}) {
    for (const Case& c : cases) {
      // An append renames nothing, and only it writes a third time: the line end the old
      // file lacks, then the two records.
      const bool append = std::string(mode) == "a";
      if (!append && c.step == Step::write && c.occurrence == 3) continue;
      if (append && c.step == Step::rename) continue;
      SCOPED_TRACE(std::string("mode ") + mode + ", failing " + name_of(c.step) + " " +
                   std::to_string(c.occurrence));
      TempFolder folder;
      write_bytes(folder / "book.txt", kOldFile);
      FailingFileOperations files(c.step, c.occurrence);
      Session session(SessionOptions{.files = &files});
      fill_table(session.table(), entries);

      session.press("8y");
      session.type((folder / "book.txt").string());
      session.type(mode);
      ASSERT_FALSE(session.finished());
      EXPECT_EQ(session.row_text(14), c.message);
      EXPECT_EQ(read_bytes(folder / "book.txt"), kOldFile);
      EXPECT_EQ(folder.names(), std::vector<std::string>{"book.txt"});

      session.press("k");
      EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
      EXPECT_EQ(entries_of(session.table()), entries);
      // The program goes on: leaving it still works.
      session.press("8x");
      EXPECT_TRUE(session.finished());
      EXPECT_EQ(session.exit_status(), 0);
    }
  }
}

}  // namespace
}  // namespace addressbook::testing
