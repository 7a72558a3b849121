// Every step of a save made to fail in turn, as a user sees it: the error is shown, the program
// goes back to the menu, the table is unchanged and the old file is byte for byte as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/dbfile/temp_folder.h"
#include "tests/support/failing_file_operations.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

// Without a final line end, so an append adds one.
const std::string kOldFile = "Old\tFile\t1\r\nLast\tLine\t4";
constexpr const char* kOpenError = "Error opening file! Can't save database";
constexpr const char* kWriteError = "Error writing file! The database was not saved";

struct Fault {
  Step step;
  int occurrence;
  const char* message;
  int error = ENOSPC;
};

// A save of two entries onto the old file, with one step failing. With a second name, the
// file is written where it stands.
void expect_fault_is_harmless(const Fault& fault, const char* mode, bool second_name) {
  SCOPED_TRACE(std::string("mode ") + mode + (second_name ? ", two names" : "") + ", failing " +
               name_of(fault.step) + " " + std::to_string(fault.occurrence));
  const std::vector<EntryRow> entries = {{"Ann Lee", "12 Hill St", 5551234}, {"Bob", "Dale", -5}};
  TempFolder folder;
  write_bytes(folder / "book.txt", kOldFile);
  std::vector<std::string> names = {"book.txt"};
  if (second_name) {
    std::filesystem::create_hard_link(folder / "book.txt", folder / "other.txt");
    names.emplace_back("other.txt");
  }
  FailingFileOperations files(fault.step, fault.occurrence, fault.error);
  Session session(SessionOptions{.files = &files});
  fill_table(session.table(), entries);

  session.press("8y");
  session.type((folder / "book.txt").string());
  session.type(mode);
  ASSERT_FALSE(session.finished());
  EXPECT_EQ(session.row_text(14), fault.message);
  EXPECT_EQ(read_bytes(folder / "book.txt"), kOldFile);
  EXPECT_EQ(folder.names(), names);
  if (second_name) {
    EXPECT_TRUE(std::filesystem::equivalent(folder / "book.txt", folder / "other.txt"));
  }

  session.press("k");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
  EXPECT_EQ(entries_of(session.table()), entries);
  // The program goes on: leaving it still works.
  session.press("8x");
  EXPECT_TRUE(session.finished());
  EXPECT_EQ(session.exit_status(), 0);
}

TEST(SaveFaults, FailingReplacementStepShowsErrorAndKeepsTableAndFile) {
  const Fault faults[] = {
      {Step::inspect, 1, kOpenError},
      {Step::lock, 1, kOpenError},
      {Step::lock, 1, "Another program is saving there! The database was not saved", EWOULDBLOCK},
      {Step::inspect, 2, kOpenError},
      {Step::open, 1, kOpenError},
      {Step::write, 1, kWriteError},
      {Step::write, 1, kWriteError, EFBIG},
      {Step::flush, 1, kWriteError},
      {Step::close, 1, kWriteError},
      {Step::rename, 1, kWriteError},
  };
  for (const char* mode : {"w", "a"}) {
    for (const Fault& fault : faults) {
      expect_fault_is_harmless(fault, mode, false);
    }
  }
  // Only an append reads the old bytes, to write them again.
  expect_fault_is_harmless({Step::read, 1, kOpenError}, "a", false);
}

TEST(SaveFaults, AnyFailingStepInPlaceShowsTheErrorAndPutsTheOldBytesBack) {
  const Fault faults[] = {
      {Step::open, 1, kOpenError},          {Step::write, 1, kWriteError},
      {Step::write, 1, kWriteError, EFBIG}, {Step::cut_back, 1, kWriteError},
      {Step::flush, 1, kWriteError},
  };
  for (const char* mode : {"w", "a"}) {
    for (const Fault& fault : faults) {
      expect_fault_is_harmless(fault, mode, true);
    }
  }
  // Only a replacement reads the old bytes, to put them back; an append cuts its records off.
  expect_fault_is_harmless({Step::read, 1, kOpenError}, "w", true);
  // Only an append reads the last byte, to know whether a line end must come first.
  expect_fault_is_harmless({Step::read_last_byte, 1, kOpenError, EIO}, "a", true);
}

// Written in place, a book whose old length cannot be put back keeps what was written: the user
// is told so beneath the fixed message, not that the file is as it was.
TEST(SaveFaults, AFailedRestoreInPlaceSaysTheFileMayHoldPartOfTheRecords) {
  TempFolder folder;
  write_bytes(folder / "book.txt", kOldFile);
  std::filesystem::create_hard_link(folder / "book.txt", folder / "other.txt");
  FailingFileOperations files(Step::cut_back, 1, EIO);
  files.keeps_failing = true;
  Session session(SessionOptions{.files = &files});
  fill_table(session.table(), {{"Ann", "Hill", 1}});
  session.press("8y");
  session.type((folder / "book.txt").string());
  session.type("a");
  EXPECT_EQ(session.row_text(14), kWriteError);
  EXPECT_EQ(session.row_text(15),
            "Its old bytes could not be put back: the file may hold part of the new records");
  EXPECT_NE(read_bytes(folder / "book.txt"), kOldFile);
  session.press("k");
  EXPECT_EQ(session.row_text(4), "[0] -- Introduction");
}

// A book of a terabyte, sparse, is refused before any of it is read or copied, and says why.
TEST(SaveFaults, ABookBeyondTheSizeLimitIsNotSavedOntoAndSaysWhy) {
  TempFolder folder;
  const std::filesystem::path path = folder / "book.txt";
  write_bytes(path, kOldFile);
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
  for (const char* mode : {"a", "w"}) {
    Session session;
    fill_table(session.table(), {{"Ann", "Hill", 1}});
    session.press("8y");
    session.type(path.string());
    session.type(mode);
    EXPECT_EQ(session.row_text(14), kOpenError) << mode;
    EXPECT_EQ(session.row_text(15),
              "The file is larger than 64 MiB, more than a database file holds")
        << mode;
    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{1} << 40) << mode;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"book.txt"}) << mode;
  }
}

}  // namespace
}  // namespace addressbook::testing
