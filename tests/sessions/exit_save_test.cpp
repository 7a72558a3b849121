/*
 * Drives the save-before-exit dialog by keystrokes in a simulated session and checks the screen,
 * the exit state and the bytes left on disk. A completed save or an 'x' ends the session with
 * status 0, while a cancelled or failed save must return to the menu with the table unchanged. The
 * fixture's helpers type the whole dialog and check the error screen. Loops build a new session
 * per case but share the fixture's folder, so a file left by one pass is still there in the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/dbfile/temp_folder.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

// Each record takes 18 bytes, for Ann 3 + 1 + 4 + 1 + 7 + 2, with tabs between the fields and CR
// LF at the end, so one save gives 36 bytes. The text must stay in step with kAnnAndBob.
const std::string kTwoEntryExample = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";
const std::vector<EntryRow> kAnnAndBob = {{"Ann", "Hill", 5551234}, {"Bob", "Dale", 5559876}};

class ExitDialog : public ::testing::Test {
 protected:
  // Menu key 8, 'y', the path and the open-mode answer.
  void save(Session& session, const std::string& path, const std::string& answer) {
    // press() sends bare keys while type() also ends the line, so the first two questions take no
    // Enter but the path and the answer do.
    session.press("8");
    session.press("y");
    session.type(path);
    session.type(answer);
  }
  void expect_back_at_menu(const Session& session, const std::string& what = "") {
    EXPECT_FALSE(session.finished()) << what;
    EXPECT_EQ(session.row_text(4), "[0] -- Introduction") << what;
  }
  // The message on row 14, a key wait, then the menu with the table as it was.
  void expect_save_error(Session& session, const std::string& message, const std::string& what) {
    // The screen has to be checked before the key press below, because that key replaces the
    // message with the menu.
    EXPECT_FALSE(session.finished()) << what;
    EXPECT_EQ(session.row_text(13), "") << what;
    EXPECT_EQ(session.row_text(14), message) << what;
    // The error stream keeps the cleared screen's colours.
    EXPECT_EQ(session.attribute_at({1, 14}), kNormalAttribute) << what;
    // The cursor stands right behind the message: the 39 characters of the opening error put it in
    // column 40. The cast is needed because braces refuse to narrow a size_t to int.
    EXPECT_EQ(session.cursor(), (Position{static_cast<int>(message.size()) + 1, 14})) << what;
    session.press("x");
    expect_back_at_menu(session, what);
    EXPECT_EQ(entries_of(session.table()), kAnnAndBob) << what;
  }

  TempFolder folder_;
};

TEST_F(ExitDialog, AsksWhetherToSaveBelowAClearedScreen) {
  Session session;
  session.press("8");
  EXPECT_EQ(session.row_text(1), "");
  EXPECT_EQ(session.row_text(2), "");
  EXPECT_EQ(session.row_text(3), "Do you want to save address book before exit.");
  EXPECT_EQ(session.row_text(4), "");
  // The text fills columns 1 to 71 and leaves the cursor in column 72. Tab stops lie eight columns
  // apart from column 1, so the next one is 73.
  EXPECT_EQ(session.row_text(5),
            "Press 'y' to confirm, 'x' for exiting without saving, anykey to cancel.");
  EXPECT_EQ(session.attribute_at({1, 3}), kNormalAttribute);
  // The closing tab moves on to the next tab stop.
  EXPECT_EQ(session.cursor(), (Position{73, 5}));
}

TEST_F(ExitDialog, XLeavesWithoutWriting) {
  for (const char* key : {"x", "X"}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    session.press("8");
    session.press(key);
    EXPECT_TRUE(session.finished()) << key;
    EXPECT_EQ(session.exit_status(), 0) << key;
    // The screen is left as it was.
    EXPECT_EQ(session.row_text(3), "Do you want to save address book before exit.") << key;
    EXPECT_TRUE(folder_.names().empty()) << key;
  }
}

TEST_F(ExitDialog, AnyOtherKeyGoesBackToTheMenu) {
  // 'a' and 'w' mean something at the later open-mode question but must cancel here, and so must
  // '8', the key that opened the dialog.
  for (const char* key : {"\r", "\x1b", "n", "a", "w", "8"}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    session.press("8");
    session.press(key);
    expect_back_at_menu(session, key);
    EXPECT_EQ(entries_of(session.table()), kAnnAndBob) << key;
  }
}

TEST_F(ExitDialog, SaveWithWWritesTheRecordsAndEnds) {
  // The second pass saves over the file of the first, so 'w' must also truncate: appending would
  // leave 72 bytes instead of 36.
  for (const char* key : {"y", "Y"}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    const fs::path path = folder_ / "book.txt";
    session.press("8");
    session.press(key);
    EXPECT_EQ(session.row_text(6), "Enter the path and filename e.g. c:\\add_book.txt") << key;
    EXPECT_EQ(session.cursor(), (Position{1, 7})) << key;
    session.type(path.string());
    // This holds as long as the temporary path fits on one row of 80 columns.
    EXPECT_EQ(session.row_text(7), path.string()) << key;
    EXPECT_EQ(session.row_text(8), "") << key;
    EXPECT_EQ(session.row_text(9), "To add the loded data to the Existing record press 'a'") << key;
    EXPECT_EQ(session.row_text(10), "") << key;
    EXPECT_EQ(session.row_text(11),
              "To create a fresh record overwriting any existing record press 'w'")
        << key;
    EXPECT_EQ(session.cursor(), (Position{1, 12})) << key;
    session.type("w");
    EXPECT_TRUE(session.finished()) << key;
    EXPECT_EQ(session.exit_status(), 0) << key;
    EXPECT_EQ(read_bytes(path), kTwoEntryExample) << key;
    EXPECT_EQ(read_bytes(path).size(), 36U) << key;
  }
}

TEST_F(ExitDialog, SaveWithAAppendsToTheFile) {
  const fs::path path = folder_ / "book.txt";
  // The file starts with 36 bytes and gains the same 36, with no separator or header between the
  // old and the new records.
  write_bytes(path, kTwoEntryExample);
  Session session;
  fill_table(session.table(), kAnnAndBob);
  save(session, path.string(), "a");
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_EQ(read_bytes(path), kTwoEntryExample + kTwoEntryExample);
  EXPECT_EQ(read_bytes(path).size(), 72U);
}

TEST_F(ExitDialog, EmptyTableSavedWithWLeavesAnEmptyFile) {
  const fs::path path = folder_ / "book.txt";
  // The file starts with two records, so a size of 0 shows that an empty table still opens and
  // truncates it.
  write_bytes(path, kTwoEntryExample);
  Session session;
  save(session, path.string(), "w");
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0U);
}

TEST_F(ExitDialog, AnswerOtherThanAOrWOpensNoFile) {
  const fs::path path = folder_ / "book.txt";
  // The answer is compared whole and case counts, unlike the 'y' before it: blanks around the
  // letter or a second letter already make it invalid.
  for (const char* answer : {"W", "A", "", " a", "w ", "aa", "write"}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    save(session, path.string(), answer);
    expect_save_error(session, "Error opening file! Can't save database", answer);
    EXPECT_TRUE(folder_.names().empty()) << answer;
  }
}

TEST_F(ExitDialog, PathThatCannotBeOpenedKeepsTheProgramRunning) {
  fs::create_directory(folder_ / "folder");
  // Three ways to fail: the parent folder is missing, the path names a directory, and the path is
  // empty.
  const std::string paths[] = {(folder_ / "no-folder" / "book.txt").string(),
                               (folder_ / "folder").string(), ""};
  for (const std::string& path : paths) {
    for (const char* answer : {"w", "a"}) {
      Session session;
      fill_table(session.table(), kAnnAndBob);
      save(session, path, answer);
      expect_save_error(session, "Error opening file! Can't save database", path + " " + answer);
      EXPECT_EQ(folder_.names(), std::vector<std::string>{"folder"}) << path;
    }
  }
}

TEST_F(ExitDialog, ReadOnlyFileIsNotOpenedAndStaysAsItWas) {
  // Permission bits do not stop root, so the open would succeed and the expected error would not
  // appear.
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root may write any file";
  }
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, "Old\tFile\t1\r\n");
  // The permissions change after the write above, which needs a writable file.
  fs::permissions(path, fs::perms(0444));
  for (const char* answer : {"w", "a"}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    save(session, path.string(), answer);
    expect_save_error(session, "Error opening file! Can't save database", answer);
    EXPECT_EQ(read_bytes(path), "Old\tFile\t1\r\n") << answer;
  }
}

TEST_F(ExitDialog, FullDiskSaysTheDatabaseWasNotSavedAndGoesOn) {
  for (const char* answer : {"w", "a"}) {
    Session session;
    fill_table(session.table(), kAnnAndBob);
    // On Linux this device can be opened but its writes fail for lack of space, so the failure
    // comes after a successful open and gets the other message.
    save(session, "/dev/full", answer);
    expect_save_error(session, "Error writing file! The database was not saved", answer);
    // A second try starts afresh and can still save.
    const fs::path path = folder_ / "book.txt";
    session.press("8");
    EXPECT_EQ(session.row_text(3), "Do you want to save address book before exit.") << answer;
    EXPECT_EQ(session.row_text(14), "") << answer;
    session.press("y");
    session.type(path.string());
    session.type("w");
    EXPECT_EQ(session.exit_status(), 0) << answer;
    EXPECT_EQ(read_bytes(path), kTwoEntryExample) << answer;
  }
}

// A number of ten digits typed at the add dialog, saved to a file of a typed name with a letter
// beyond ASCII, loaded by a new run and found by its digits.
TEST_F(ExitDialog, LongPhoneNumberGoesThroughFileAndLoadWhole) {
  for (const char* answer : {"w", "a"}) {
    // The letter is byte 0x82 in code page 437 and C3 A9 in UTF-8. It is typed in the first form
    // and must reach the disk in the second.
    const fs::path file = folder_ / "caf\xC3\xA9.txt";
    // Without this, the 'a' pass would append to the record saved by the 'w' pass.
    fs::remove(file);
    {
      Session session;
      session.press("1");
      session.type("Ann");
      session.type("Hill");
      session.type("5551234567");
      // The empty line at the next entry quits the add dialog, and 'x' answers its key wait.
      session.press_enter();
      session.press("x");
      save(session, (folder_ / "caf\x82.txt").string(), answer);
      EXPECT_EQ(session.exit_status(), 0) << answer;
    }
    EXPECT_EQ(read_bytes(file), "Ann\tHill\t5551234567\r\n") << answer;
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"caf\xC3\xA9.txt"}) << answer;
    Session session;
    session.press("7");
    session.type((folder_ / "caf\x82.txt").string());
    session.press("x");
    session.press("3");
    session.type("5551234567");
    // The first 46 characters end with the record number, which leaves the name columns out of the
    // comparison.
    EXPECT_EQ(session.row_text(9).substr(0, 46), "Phone No. 5551234567 was found in rec. no.   1")
        << answer;
  }
}

}  // namespace
}  // namespace addressbook::testing
