#include "dbfile/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dbfile/database_path.h"
#include "dbfile/posix_file_operations.h"
#include "tests/dbfile/temp_folder.h"
#include "tests/support/failing_file_operations.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

const std::string kTwoEntryExample = "Ann\tHill\t5551234\r\nBob\tDale\t5559876\r\n";
const std::string kOldBytes = "Old\tFile\t1\r\nKept\tAs\t2\r\nIt\tWas\t3\r\n";

bool running_as_root() {
  return ::geteuid() == 0;
}

// The table of Ann and Bob, as the examples have it.
class SaveDatabase : public ::testing::Test {
 protected:
  SaveDatabase() { fill_table(table_, {{"Ann", "Hill", 5551234}, {"Bob", "Dale", 5559876}}); }

  SaveOutcome save(const fs::path& path, SaveMode mode) {
    return save_database(files_, table_, path.string(), mode);
  }

  PosixFileOperations files_;
  EntryTable table_;
  TempFolder folder_;
};

TEST_F(SaveDatabase, ReplaceLeavesExactlyTheRecords) {
  const fs::path path = folder_ / "book.txt";
  EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kTwoEntryExample);
  write_bytes(path, kOldBytes + kOldBytes);
  EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kTwoEntryExample);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
}

TEST_F(SaveDatabase, EmptyTableReplacesWithAnEmptyFile) {
  table_.add_count = 0;
  const fs::path path = folder_ / "book.txt";
  EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0U);
  write_bytes(path, kOldBytes);
  EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
  EXPECT_EQ(fs::file_size(path), 0U);
}

TEST_F(SaveDatabase, AppendGoesBehindTheContentsOnItsOwnLine) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"the example again", kTwoEntryExample, kTwoEntryExample + kTwoEntryExample},
      {"an empty file", "", kTwoEntryExample},
      {"a last line without its line end", "Zed\tDock\t1", "Zed\tDock\t1\r\n" + kTwoEntryExample},
      {"a last line ended by a CR alone", "Zed\tDock\t1\r",
       "Zed\tDock\t1\r\r\n" + kTwoEntryExample},
      {"a line feed alone", "Zed\tDock\t1\n", "Zed\tDock\t1\n" + kTwoEntryExample},
      {"an end-of-file mark", "Zed\x1A", "Zed\x1A\r\n" + kTwoEntryExample},
  };
  for (const Case& c : cases) {
    const fs::path path = folder_ / "book.txt";
    write_bytes(path, c.before);
    EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved) << c.what;
    EXPECT_EQ(read_bytes(path), c.after) << c.what;
  }
}

TEST_F(SaveDatabase, AppendOfNothingLeavesTheFileAlone) {
  table_.add_count = 0;
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, "Zed\tDock\t1");
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), "Zed\tDock\t1");
}

TEST_F(SaveDatabase, AppendToAMissingFileCreatesIt) {
  const fs::path path = folder_ / "new.txt";
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kTwoEntryExample);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"new.txt"});
}

TEST_F(SaveDatabase, ReplaceKeepsTheFilePermissions) {
  const fs::path path = folder_ / "book.txt";
  for (const fs::perms permissions : {fs::perms(0640), fs::perms(0604), fs::perms(0666)}) {
    write_bytes(path, kOldBytes);
    fs::permissions(path, permissions);
    EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
    EXPECT_EQ(fs::status(path).permissions(), permissions) << static_cast<int>(permissions);
  }
}

TEST_F(SaveDatabase, NewFileGetsTheUsualPermissions) {
  const mode_t before = ::umask(022);
  EXPECT_EQ(save(folder_ / "new.txt", SaveMode::replace), SaveOutcome::saved);
  ::umask(before);
  EXPECT_EQ(fs::status(folder_ / "new.txt").permissions(), fs::perms(0644));
}

TEST_F(SaveDatabase, SymbolicLinksAreFollowedToTheirTarget) {
  fs::create_directory(folder_ / "real");
  const fs::path target = folder_ / "real" / "book.txt";
  struct Case {
    const char* what;
    fs::path link_to;
    SaveMode mode;
    std::string after;
  };
  const Case cases[] = {
      {"absolute, replace", target, SaveMode::replace, kTwoEntryExample},
      {"relative, replace", fs::path("real") / "book.txt", SaveMode::replace, kTwoEntryExample},
      {"absolute, append", target, SaveMode::append, kOldBytes + kTwoEntryExample},
  };
  for (const Case& c : cases) {
    write_bytes(target, kOldBytes);
    const fs::path link = folder_ / "link.txt";
    fs::remove(link);
    fs::create_symlink(c.link_to, link);
    EXPECT_EQ(save(link, c.mode), SaveOutcome::saved) << c.what;
    EXPECT_TRUE(fs::is_symlink(link)) << c.what;
    EXPECT_EQ(read_bytes(target), c.after) << c.what;
    EXPECT_EQ(folder_.names(), (std::vector<std::string>{"link.txt", "real"})) << c.what;
  }
}

TEST_F(SaveDatabase, DanglingLinkCreatesItsTarget) {
  fs::create_symlink("made.txt", folder_ / "link.txt");
  EXPECT_EQ(save(folder_ / "link.txt", SaveMode::replace), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(folder_ / "made.txt"), kTwoEntryExample);
}

TEST_F(SaveDatabase, PathsThatCannotBeOpenedLeaveEverythingAsItWas) {
  fs::create_directory(folder_ / "folder");
  write_bytes(folder_ / "folder" / "inside.txt", kOldBytes);
  fs::create_symlink("loop", folder_ / "loop");
  const std::string paths[] = {"",
                               (folder_ / "no-folder" / "book.txt").string(),
                               (folder_ / "folder").string(),
                               (folder_ / "folder").string() + "/",
                               (folder_ / "loop").string(),
                               (folder_ / "folder" / "inside.txt" / "x").string(),
                               std::string(kMaxPathLength + 1, 'p')};
  for (const std::string& path : paths) {
    for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
      EXPECT_EQ(save(path, mode), SaveOutcome::not_opened) << path;
      EXPECT_EQ(folder_.names(), (std::vector<std::string>{"folder", "loop"})) << path;
      EXPECT_EQ(read_bytes(folder_ / "folder" / "inside.txt"), kOldBytes) << path;
    }
  }
}

TEST_F(SaveDatabase, ReadOnlyTargetIsNotOpened) {
  if (running_as_root()) {
    GTEST_SKIP() << "root may write any file";
  }
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  fs::permissions(path, fs::perms(0444));
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    EXPECT_EQ(save(path, mode), SaveOutcome::not_opened);
    EXPECT_EQ(read_bytes(path), kOldBytes);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
  }
}

TEST_F(SaveDatabase, ReadOnlyFolderTakesNoNewFileButItsFilesAreWrittenInPlace) {
  if (running_as_root()) {
    GTEST_SKIP() << "root may write any folder";
  }
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  fs::permissions(folder_.path(), fs::perms(0555));
  EXPECT_EQ(save(folder_ / "new.txt", SaveMode::append), SaveOutcome::not_opened);
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kOldBytes + kTwoEntryExample);
  EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
  fs::permissions(folder_.path(), fs::perms(0755));
  EXPECT_EQ(read_bytes(path), kTwoEntryExample);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
}

TEST_F(SaveDatabase, FullDeviceIsNotWritten) {
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    EXPECT_EQ(save("/dev/full", mode), SaveOutcome::not_written);
  }
}

TEST_F(SaveDatabase, NullDeviceTakesTheRecords) {
  EXPECT_EQ(save("/dev/null", SaveMode::replace), SaveOutcome::saved);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The real file system, with one chosen step failing.
TEST_F(SaveDatabase, AnyFailingStepLeavesTheOldFileAsItWas) {
  struct Case {
    Step step;
    int occurrence;
    SaveOutcome outcome;
  };
  const Case cases[] = {
      {Step::inspect, 1, SaveOutcome::not_opened}, {Step::open, 1, SaveOutcome::not_opened},
      {Step::write, 1, SaveOutcome::not_written},  {Step::rename, 1, SaveOutcome::not_written},
      {Step::flush, 1, SaveOutcome::not_written},  {Step::close, 1, SaveOutcome::not_written},
      {Step::lock, 1, SaveOutcome::not_opened},
  };
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    for (const Case& c : cases) {
      const std::string what = std::string(mode == SaveMode::append ? "append, " : "replace, ") +
                               name_of(c.step) + " " + std::to_string(c.occurrence);
      const fs::path path = folder_ / "book.txt";
      // Without a final line end, so an append writes a line end first.
      write_bytes(path, kOldBytes + "Last\tLine\t4");
      FailingFileOperations files(c.step, c.occurrence);
      EXPECT_EQ(save_database(files, table_, path.string(), mode), c.outcome) << what;
      EXPECT_EQ(read_bytes(path), kOldBytes + "Last\tLine\t4") << what;
      EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"}) << what;
    }
  }
}

TEST_F(SaveDatabase, FailingRenameKeepsTheOldFileAndRemovesTheNewOne) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  FailingFileOperations files(Step::rename, 1);
  EXPECT_EQ(save_database(files, table_, path.string(), SaveMode::replace),
            SaveOutcome::not_written);
  EXPECT_EQ(read_bytes(path), kOldBytes);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
}

TEST_F(SaveDatabase, FailingSaveToAMissingFileLeavesNoFile) {
  for (const Step step : {Step::write, Step::flush, Step::close, Step::rename}) {
    for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
      FailingFileOperations files(step, 1);
      EXPECT_EQ(save_database(files, table_, (folder_ / "new.txt").string(), mode),
                SaveOutcome::not_written)
          << name_of(step);
      EXPECT_TRUE(folder_.names().empty()) << name_of(step);
    }
  }
}

TEST_F(SaveDatabase, SaveNeverChangesTheTable) {
  fill_table(table_, {{"Ann Lee", "12 Hill St", -5}, {"Bob", "Dale", 0}});
  const std::vector<EntryRow> before = entries_of(table_);
  FailingFileOperations files(Step::write, 2);
  save_database(files, table_, (folder_ / "book.txt").string(), SaveMode::replace);
  save_database(files_, table_, (folder_ / "book.txt").string(), SaveMode::replace);
  EXPECT_EQ(entries_of(table_), before);
  EXPECT_EQ(read_bytes(folder_ / "book.txt"), "Ann Lee\t12 Hill St\t-5\r\nBob\tDale\t0\r\n");
}

TEST_F(SaveDatabase, WholeFileGoesOutInOneWrite) {
  std::vector<EntryRow> rows;
  rows.reserve(kMaxEntries);
  for (int row = 0; row < kMaxEntries; ++row) {
    rows.push_back({std::string(20, static_cast<char>('a' + row % 26)), std::string(100, 'x'),
                    5551234567 + row});
  }
  fill_table(table_, rows);
  const fs::path path = folder_ / "book.txt";
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append, SaveMode::append}) {
    FailingFileOperations counting(Step::write, 0);
    EXPECT_EQ(save_database(counting, table_, path.string(), mode), SaveOutcome::saved);
    EXPECT_EQ(counting.calls(), 1);
  }
  const std::string records = read_bytes(path).substr(0, fs::file_size(path) / 3);
  EXPECT_EQ(read_bytes(path), records + records + records);
}

TEST_F(SaveDatabase, ReplacementKeepsOwnerGroupAndPermissions) {
  if (!running_as_root()) {
    GTEST_SKIP() << "only root may give a file to another user";
  }
  const fs::path path = folder_ / "book.txt";
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    write_bytes(path, kOldBytes);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    EXPECT_EQ(save(path, mode), SaveOutcome::saved);
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_uid, 65534U);
    EXPECT_EQ(facts.st_gid, 65534U);
    EXPECT_EQ(facts.st_mode & 07777U, 02640U);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
  }
}

TEST_F(SaveDatabase, FileWithOtherNamesIsWrittenWhereItStands) {
  const fs::path path = folder_ / "book.txt";
  const fs::path other = folder_ / "other.txt";
  struct Case {
    SaveMode mode;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {SaveMode::replace, kOldBytes + kOldBytes, kTwoEntryExample},
      {SaveMode::replace, "", kTwoEntryExample},
      {SaveMode::append, kOldBytes, kOldBytes + kTwoEntryExample},
      {SaveMode::append, "Zed	Dock	1", "Zed	Dock	1\r\n" + kTwoEntryExample},
  };
  for (const Case& c : cases) {
    fs::remove(other);
    write_bytes(path, c.before);
    fs::create_hard_link(path, other);
    EXPECT_EQ(save(path, c.mode), SaveOutcome::saved);
    EXPECT_TRUE(fs::equivalent(path, other));
    EXPECT_EQ(read_bytes(other), c.after);
    EXPECT_EQ(folder_.names(), (std::vector<std::string>{"book.txt", "other.txt"}));
  }
}

TEST_F(SaveDatabase, NewFilesOfDeadSavesAreRemovedBySaveAndLoad) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  write_bytes(folder_ / ".addressbook-save-0123456789abcdef", "Ann\tHi");
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});

  write_bytes(folder_ / ".addressbook-save-fedcba9876543210", "Ann\tHi");
  remove_dead_saves(path);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
  EXPECT_EQ(read_bytes(path), kOldBytes + kTwoEntryExample);
}

TEST_F(SaveDatabase, SaveUnderWayInTheFolderKeepsOthersOutUntilItEnds) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  write_bytes(folder_ / ".addressbook-save-0123456789abcdef", "Ann\tHi");
  // Another save's lock; the same program's other handle is kept out just the same.
  const int other = ::open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::busy);
  EXPECT_EQ(read_bytes(path), kOldBytes);
  // The new file of the save under way is not taken for a dead one.
  remove_dead_saves(path);
  EXPECT_EQ(folder_.names().size(), 2U);
  ::close(other);
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kOldBytes + kTwoEntryExample);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
}

TEST(SystemPath, TypedLettersTurnIntoTheLocalesCodeSet) {
  struct Case {
    const char* code_set;
    std::string typed;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"UTF-8", "caf\x82.txt", "caf\xC3\xA9.txt"},
      {"UTF-8", "/tmp/a b/c:\\d.txt", "/tmp/a b/c:\\d.txt"},
      {"ANSI_X3.4-1968", "\x84\x94\x81", "\xC3\xA4\xC3\xB6\xC3\xBC"},
      {"ISO-8859-1", "caf\x82.txt", "caf\xE9.txt"},
      {"ISO-8859-1", "box\xB0", std::nullopt},  // a shade has no Latin-1 form
      {"ISO-8859-1", "plain.txt", "plain.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system_path_of(c.typed, c.code_set), c.path) << c.code_set << " " << c.typed;
  }
}

}  // namespace
}  // namespace addressbook::testing
