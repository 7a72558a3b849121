#include "dbfile/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dbfile/database_path.h"
#include "dbfile/database_reader.h"
#include "dbfile/database_table.h"
#include "files/posix_file_operations.h"
#include "files/unique_fd.h"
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

  SaveResult save(const fs::path& path, SaveMode mode) {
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

TEST_F(SaveDatabase, NewBookIsTheUsersAloneWhateverTheUmask) {
  const fs::path path = folder_ / "new.txt";
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    fs::remove(path);
    const mode_t before = ::umask(mask);
    EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
    ::umask(before);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600)) << mask;
  }
}

// The records reach the new file only once it is as closed as the book, or the user's alone.
TEST_F(SaveDatabase, NewFileHasTheBooksPermissionsBeforeAnyRecordReachesIt) {
  const fs::path path = folder_ / "book.txt";
  struct Case {
    std::optional<fs::perms> book;  // none: a new book
    fs::perms at_write;
  };
  const Case cases[] = {
      {std::nullopt, fs::perms(0600)},
      {fs::perms(0640), fs::perms(0640)},
      {fs::perms(0604), fs::perms(0604)},
      {fs::perms(0200), fs::perms(0200)},
  };
  for (const Case& c : cases) {
    fs::remove(path);
    if (c.book) {
      write_bytes(path, kOldBytes);
      fs::permissions(path, *c.book);
    }
    FailingFileOperations files(Step::write, 0);
    std::optional<fs::perms> seen;
    files.before_write = [&](const SaveFile& file) { seen = fs::status(file.path).permissions(); };
    const mode_t before = ::umask(0);
    EXPECT_EQ(save_database(files, table_, path.string(), SaveMode::replace), SaveOutcome::saved);
    ::umask(before);
    EXPECT_EQ(seen, c.at_write) << static_cast<int>(c.at_write);
  }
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

// As the system does for an ordinary open: a link in a folder where anyone may make one is
// followed only when the user or the folder's owner made it.
TEST_F(SaveDatabase, LinkAnotherUserPlantedInAFolderOthersMayWriteIsRefused) {
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool followed;
  };
  const uid_t me = ::geteuid();
  const uid_t other = me == 65534 ? 65533 : 65534;
  const Case cases[] = {
      {"another user's, sticky and writable by all", 01777, me, other, false},
      {"the user's own", 01777, me, me, true},
      {"the folder owner's", 01777, other, other, true},
      {"another user's, not sticky", 0777, me, other, false},
      {"another user's, sticky but writable by the group only", 01775, me, other, false},
      {"another user's, in a group's folder", 02770, me, other, false},
      {"another user's, in a folder only the user may write", 0755, me, other, true},
  };
  // Only the owner changes: the group stays the user's own, whatever its number.
  constexpr auto kSameGroup = static_cast<gid_t>(-1);
  const fs::path target = folder_ / "mine.txt";
  const fs::path shared = folder_ / "shared";
  for (const Case& c : cases) {
    if ((c.folder_owner != me || c.link_owner != me) && !running_as_root()) {
      continue;  // only root may give a link to another user
    }
    for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
      for (const bool dangling : {false, true}) {
        const std::string what = std::string(c.what) + (dangling ? ", dangling" : "");
        fs::remove_all(shared);
        fs::remove(target);
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, kSameGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
        if (!dangling) {
          write_bytes(target, kOldBytes);
        }
        fs::create_symlink(target, shared / "book.txt");
        ASSERT_EQ(::lchown((shared / "book.txt").c_str(), c.link_owner, kSameGroup), 0);
        const SaveOutcome outcome = save(shared / "book.txt", mode);
        EXPECT_EQ(outcome, c.followed ? SaveOutcome::saved : SaveOutcome::not_opened) << what;
        if (c.followed) {
          EXPECT_NE(read_bytes(target), kOldBytes) << what;
        } else if (dangling) {
          EXPECT_FALSE(fs::exists(target)) << what;
        } else {
          EXPECT_EQ(read_bytes(target), kOldBytes) << what;
        }
      }
    }
  }
}

// A file made in advance under the name a save will use, for it to write what another user
// can read, is refused alike.
TEST_F(SaveDatabase, FileAnotherUserPlantedInAFolderOthersMayWriteIsRefused) {
  if (!running_as_root()) {
    GTEST_SKIP() << "only root may give a file to another user";
  }
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t file_owner;
    bool saved;
  };
  const Case cases[] = {
      {"another user's, sticky and writable by all", 01777, 0, 65534, false},
      {"the folder owner's", 01777, 65534, 65534, true},
      {"the user's own", 01777, 65534, 0, true},
      {"another user's, not sticky", 0777, 0, 65534, false},
      {"another user's, in a group's folder", 02770, 0, 65534, false},
      {"another user's, in a folder only the user may write", 0755, 0, 65534, true},
  };
  const fs::path shared = folder_ / "shared";
  const fs::path path = shared / "book.txt";
  for (const Case& c : cases) {
    for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
      fs::remove_all(shared);
      fs::create_directory(shared);
      ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
      ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
      write_bytes(path, kOldBytes);
      ASSERT_EQ(::chown(path.c_str(), c.file_owner, c.file_owner), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      EXPECT_EQ(save(path, mode), c.saved ? SaveOutcome::saved : SaveOutcome::not_opened) << c.what;
      EXPECT_EQ(read_bytes(path) == kOldBytes, !c.saved) << c.what;
    }
  }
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

TEST_F(SaveDatabase, ReadOnlyFolderTakesNoNewFileButFilesAreWrittenInPlace) {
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
      // The system's reason comes back with the outcome, for the command line to say.
      for (const int error : {ENOSPC, EIO, EDQUOT, EINTR}) {
        const std::string what = std::string(mode == SaveMode::append ? "append, " : "replace, ") +
                                 name_of(c.step) + " " + std::to_string(c.occurrence) + ", " +
                                 std::strerror(error);
        const fs::path path = folder_ / "book.txt";
        // Without a final line end, so an append writes a line end first.
        write_bytes(path, kOldBytes + "Last\tLine\t4");
        FailingFileOperations files(c.step, c.occurrence, error);
        const SaveResult saved = save_database(files, table_, path.string(), mode);
        EXPECT_EQ(saved.outcome, c.outcome) << what;
        EXPECT_EQ(saved.reason, std::error_code(error, std::generic_category())) << what;
        EXPECT_FALSE(saved.may_hold_part) << what;
        EXPECT_EQ(read_bytes(path), kOldBytes + "Last\tLine\t4") << what;
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"}) << what;
      }
    }
  }
  // An append copies the old book as it reads it: a read that fails writes nothing.
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  FailingFileOperations files(Step::read, 1, EIO);
  const SaveResult saved = save_database(files, table_, path.string(), SaveMode::append);
  EXPECT_EQ(saved.outcome, SaveOutcome::not_opened);
  EXPECT_EQ(saved.reason, std::errc::io_error);
  EXPECT_EQ(read_bytes(path), kOldBytes);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
}

// A book with a second name is written where it stands: when the disk stays full, its old
// bytes cannot be put back either, and the save says the file may hold part of the new records.
TEST_F(SaveDatabase, AnInPlaceWriteWhoseOldBytesCannotBePutBackSaysSo) {
  const fs::path path = folder_ / "book.txt";
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    fs::remove(folder_ / "other-name.txt");
    write_bytes(path, kOldBytes);
    fs::create_hard_link(path, folder_ / "other-name.txt");
    FailingFileOperations files(Step::cut_back, 1, ENOSPC);
    files.keeps_failing = true;
    const SaveResult saved = save_database(files, table_, path.string(), mode);
    EXPECT_EQ(saved.outcome, SaveOutcome::not_written);
    EXPECT_EQ(saved.reason, std::errc::no_space_on_device);
    EXPECT_TRUE(saved.may_hold_part);
    // Once put back, it says nothing of the kind.
    write_bytes(path, kOldBytes);
    FailingFileOperations once(Step::cut_back, 1, ENOSPC);
    const SaveResult put_back = save_database(once, table_, path.string(), mode);
    EXPECT_EQ(put_back.outcome, SaveOutcome::not_written);
    EXPECT_FALSE(put_back.may_hold_part);
    EXPECT_EQ(read_bytes(path), kOldBytes);
  }
}

// A book beyond the size any book needs is refused at once, neither read nor held in memory:
// a sparse one of 1 TiB costs nothing.
TEST_F(SaveDatabase, ABookFarTooLargeIsRefusedWithoutReadingIt) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    const SaveResult saved = save(path, mode);
    EXPECT_EQ(saved.outcome, SaveOutcome::not_opened);
    EXPECT_EQ(saved.reason, std::errc::file_too_large);
    EXPECT_EQ(fs::file_size(path), std::uintmax_t{1} << 40);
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
  // An append copies the old bytes in bounded pieces first: one, for a book this small.
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append, SaveMode::append}) {
    FailingFileOperations counting(Step::write, 0);
    EXPECT_EQ(save_database(counting, table_, path.string(), mode), SaveOutcome::saved);
    EXPECT_EQ(counting.calls(), mode == SaveMode::append ? 2 : 1);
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

// An access list as the system stores it: a version, then tag, permissions and id of each entry.
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id = 0xFFFFFFFF;
};
constexpr std::uint16_t kOwner = 0x01, kUser = 0x02, kOwningGroup = 0x04, kMask = 0x10,
                        kOthers = 0x20;
std::string acl_bytes(const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int at = 0; at < size; ++at) {
      bytes.push_back(static_cast<char>((value >> (8 * at)) & 0xFFU));
    }
  };
  put(2, 4);
  for (const AclEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

// Names and values of a file's extended attributes, the access list among them.
std::vector<std::pair<std::string, std::string>> attributes_of(const fs::path& path) {
  std::string names(4096, '\0');
  const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
  std::vector<std::pair<std::string, std::string>> found;
  for (std::size_t start = 0; size > 0 && start < static_cast<std::size_t>(size);) {
    const std::string name = names.c_str() + start;
    start += name.size() + 1;
    std::string value(4096, '\0');
    const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    found.emplace_back(name, value);
  }
  std::sort(found.begin(), found.end());
  return found;
}

const std::string kAccessList = "system.posix_acl_access";

// Another user may also write: a mask of rw- beside the group's own r--, which group bits of
// the mask would turn into rw-.
const std::string kSharedList =
    acl_bytes({{kOwner, 6}, {kUser, 6, 65534}, {kOwningGroup, 4}, {kMask, 6}, {kOthers, 0}});

TEST_F(SaveDatabase, ReplacementKeepsTheAccessListAndEveryAttribute) {
  const fs::path path = folder_ / "book.txt";
  for (const SaveMode mode : {SaveMode::replace, SaveMode::append}) {
    write_bytes(path, kOldBytes);
    fs::permissions(path, fs::perms(0640));
    const std::string note("kept\0bytes", 10);
    if (::setxattr(path.c_str(), kAccessList.c_str(), kSharedList.data(), kSharedList.size(), 0) !=
            0 ||
        ::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
      GTEST_SKIP() << "the file system keeps no access lists or attributes of users";
    }
    const auto before = attributes_of(path);
    ASSERT_EQ(before.size(), 2U);
    struct stat old_facts {};
    ASSERT_EQ(::stat(path.c_str(), &old_facts), 0);
    EXPECT_EQ(save(path, mode), SaveOutcome::saved);
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    EXPECT_NE(facts.st_ino, old_facts.st_ino) << "not a replacement";
    EXPECT_EQ(attributes_of(path), before);
    EXPECT_EQ(facts.st_mode & 07777U, 0660U);
  }
}

// A new file takes an access list from a folder that has a default one: the book had none.
TEST_F(SaveDatabase, ReplacementLosesWhatTheFolderGaveItButTheBookLacks) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  fs::permissions(path, fs::perms(0640));
  const std::string inherited =
      acl_bytes({{kOwner, 7}, {kUser, 7, 65534}, {kOwningGroup, 5}, {kMask, 7}, {kOthers, 5}});
  if (::setxattr(folder_.path().c_str(), "system.posix_acl_default", inherited.data(),
                 inherited.size(), 0) != 0) {
    GTEST_SKIP() << "the file system keeps no access lists";
  }
  EXPECT_EQ(save(path, SaveMode::replace), SaveOutcome::saved);
  EXPECT_TRUE(attributes_of(path).empty());
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  // A new book there keeps its list, with every other user masked out.
  EXPECT_EQ(save(folder_ / "new.txt", SaveMode::replace), SaveOutcome::saved);
  EXPECT_EQ(fs::status(folder_ / "new.txt").permissions(), fs::perms(0600));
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

// A new file under way holds its own lock, as a save does until it renamed the file.
UniqueFd hold_as_under_way(const fs::path& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(::flock(file.get(), LOCK_EX), 0);
  return file;
}

TEST_F(SaveDatabase, OnlyASaveRemovesNewFilesAndOnlyThoseOfUsersDeadSaves) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  const std::string dead = ".addressbook-save-0123456789abcdef";
  const std::string under_way = ".addressbook-save-1111111111111111";
  const std::string theirs = ".addressbook-save-2222222222222222";
  for (const std::string& name : {dead, under_way, theirs}) {
    write_bytes(folder_ / name, "Ann\tHi");
  }
  const bool other_user =
      running_as_root() && ::chown((folder_ / theirs).c_str(), 65534, 65534) == 0;
  const UniqueFd held = hold_as_under_way(folder_ / under_way);
  std::vector<std::string> all = {dead, under_way, theirs, "book.txt"};
  std::sort(all.begin(), all.end());

  // Reading changes nothing on the disk.
  EntryTable loaded;
  EXPECT_TRUE(load_table(path.string(), loaded).opened);
  std::error_code error;
  EXPECT_TRUE(DatabaseReader::open(path.string(), 1, error).has_value());
  EXPECT_EQ(folder_.names(), all);

  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  std::vector<std::string> left = {under_way, "book.txt"};
  if (other_user) {
    left.push_back(theirs);
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(folder_.names(), left);
  EXPECT_EQ(read_bytes(path), kOldBytes + kTwoEntryExample);
}

struct flock whole_file(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// What another program may hold while a save runs, and whether the save must wait for it.
TEST_F(SaveDatabase, OnlyASaveThatMayWriteTheBookKeepsOthersWaiting) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  // Locks any reader of the folder or the book can take: none of them is a save's.
  const UniqueFd folder(::open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const UniqueFd reader(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const UniqueFd other_reader(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct flock read_lock = whole_file(F_RDLCK);
  ASSERT_EQ(::flock(folder.get(), LOCK_EX), 0);
  ASSERT_EQ(::flock(reader.get(), LOCK_EX), 0);
  ASSERT_EQ(::fcntl(other_reader.get(), F_OFD_SETLK, &read_lock), 0);
  // The user's own turn is had wherever the tests run: a reader's lock on a book only its owner
  // may write is then passed over.
  const TempFolder locks;
  PosixFileOperations files(std::vector<LockPlace>{{locks.path(), "locks"}});
  EXPECT_EQ(save_database(files, table_, path.string(), SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kOldBytes + kTwoEntryExample);
}

TEST_F(SaveDatabase, SaveThatWritesTheBookKeepsOthersOutUntilItEnds) {
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  // Another save's lock; the same program's other handle is kept out just the same.
  UniqueFd writer(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  struct flock write_lock = whole_file(F_WRLCK);
  ASSERT_EQ(::fcntl(writer.get(), F_OFD_SETLK, &write_lock), 0);
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::busy);
  EXPECT_EQ(read_bytes(path), kOldBytes);
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
  writer.reset();
  EXPECT_EQ(save(path, SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(path), kOldBytes + kTwoEntryExample);
}

// Each save replaces the file the other one waits for: none of the records may go missing.
TEST_F(SaveDatabase, AppendsAtOnceAllArrive) {
  const fs::path path = folder_ / "book.txt";
  constexpr int kRounds = 20;
  const auto append_rows = [&](char letter) {
    PosixFileOperations files;
    EntryTable table;
    fill_table(table, {{std::string(1, letter), "Row", 1}});
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(save_database(files, table, path.string(), SaveMode::append), SaveOutcome::saved);
    }
  };
  std::thread first(append_rows, 'A');
  std::thread second(append_rows, 'B');
  first.join();
  second.join();
  const std::string bytes = read_bytes(path);
  const auto count = [&](const std::string& record) {
    std::size_t found = 0;
    for (std::size_t at = bytes.find(record); at != std::string::npos;
         at = bytes.find(record, at + 1)) {
      ++found;
    }
    return found;
  };
  EXPECT_EQ(count("A\tRow\t1\r\n"), std::size_t{kRounds});
  EXPECT_EQ(count("B\tRow\t1\r\n"), std::size_t{kRounds});
  EXPECT_EQ(bytes.size(), std::size_t{2} * kRounds * 9);
}

// Without a lock of its own to share, another program can make the book while a save writes
// its new one: the new file does not replace that book but the save starts again onto it.
TEST_F(SaveDatabase, BookMadeMeanwhileByAnotherProgramIsSavedOnto) {
  const fs::path path = folder_ / "book.txt";
  struct Case {
    SaveMode mode;
    std::string after;
  };
  const Case cases[] = {{SaveMode::append, kOldBytes + kTwoEntryExample},
                        {SaveMode::replace, kTwoEntryExample}};
  for (const Case& c : cases) {
    fs::remove(path);
    FailingFileOperations files(Step::write, 0);
    files.before_write = [&](const SaveFile&) {
      if (!fs::exists(path)) {
        write_bytes(path, kOldBytes);
      }
    };
    EXPECT_EQ(save_database(files, table_, path.string(), c.mode), SaveOutcome::saved);
    EXPECT_EQ(read_bytes(path), c.after);
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"});
  }
}

// A caller's look at the book before it saves can be overtaken by another program: the
// condition is judged again under the save's lock, by the bytes the records would go behind.
TEST_F(SaveDatabase, AConditionIsJudgedByTheBookAsItIsUnderTheLock) {
  const fs::path path = folder_ / "book.txt";
  const std::string one_more = "Cy\tVale\t3\r\n";
  struct Case {
    const char* what;
    SaveMode mode;
    BookCondition condition;
    std::optional<std::string> before;  // nothing: no book at first
    std::string added_meanwhile;        // by the other program; nothing when empty
    SaveOutcome outcome;
    std::string after;
  };
  BookCondition empty;
  empty.empty = true;
  BookCondition four;  // two records in the book and the table's two
  four.most_records = 4;
  const std::string two = "Old\tFile\t1\r\nKept\tAs\t2\r\n";
  const Case cases[] = {
      {"missing and left alone", SaveMode::replace, empty, std::nullopt, "", SaveOutcome::saved,
       kTwoEntryExample},
      {"empty and left alone", SaveMode::replace, empty, "", "", SaveOutcome::saved,
       kTwoEntryExample},
      {"missing, then made", SaveMode::replace, empty, std::nullopt, one_more, SaveOutcome::refused,
       one_more},
      {"empty, then written", SaveMode::append, empty, "", one_more, SaveOutcome::refused,
       one_more},
      {"room left alone", SaveMode::append, four, two, "", SaveOutcome::saved,
       two + kTwoEntryExample},
      {"room taken meanwhile", SaveMode::append, four, two, one_more, SaveOutcome::refused,
       two + one_more},
      {"no condition", SaveMode::append, BookCondition{}, two, one_more, SaveOutcome::saved,
       two + one_more + kTwoEntryExample},
  };
  for (const Case& c : cases) {
    fs::remove(path);
    if (c.before) write_bytes(path, *c.before);
    FailingFileOperations files(Step::write, 0);
    bool changed = false;
    files.before_lock = [&](const SaveTarget&) {
      if (changed || c.added_meanwhile.empty()) return;
      changed = true;
      const std::string now = fs::exists(path) ? read_bytes(path) : std::string();
      write_bytes(path, now + c.added_meanwhile);
    };
    EXPECT_EQ(save_database(files, table_, path.string(), c.mode, c.condition), c.outcome)
        << c.what;
    EXPECT_EQ(read_bytes(path), c.after) << c.what;
    EXPECT_EQ(folder_.names(), std::vector<std::string>{"book.txt"}) << c.what;
  }
  // A device holds no book to judge.
  EXPECT_EQ(save_database(files_, table_, "/dev/null", SaveMode::replace, empty),
            SaveOutcome::saved);
}

// The count is of records as a load reads them, and too many entries alone are refused.
TEST_F(SaveDatabase, TheRecordCountIsALoads) {
  const fs::path path = folder_ / "book.txt";
  BookCondition three;
  three.most_records = 3;
  // One record on a line of blanks, and one of three words over two lines.
  write_bytes(path, "Ann Lee\tHill Top\t1\r\nBob\nDale 2\r\n");
  EXPECT_EQ(save_database(files_, table_, path.string(), SaveMode::append, three),
            SaveOutcome::refused);
  three.most_records = 4;
  EXPECT_EQ(save_database(files_, table_, path.string(), SaveMode::append, three),
            SaveOutcome::saved);
  BookCondition one;
  one.most_records = 1;
  fs::remove(path);
  EXPECT_EQ(save_database(files_, table_, path.string(), SaveMode::append, one),
            SaveOutcome::refused);
  EXPECT_FALSE(fs::exists(path));
}

// A condition needs the book's bytes.
TEST_F(SaveDatabase, ABookThatCannotBeReadCannotBeJudged) {
  if (running_as_root()) GTEST_SKIP() << "root reads every file";
  const fs::path path = folder_ / "book.txt";
  write_bytes(path, kOldBytes);
  fs::permissions(path, fs::perms::owner_write);
  BookCondition hundred;
  hundred.most_records = 100;
  EXPECT_EQ(save_database(files_, table_, path.string(), SaveMode::append, hundred),
            SaveOutcome::not_opened);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_bytes(path), kOldBytes);
}

TEST_F(SaveDatabase, AppendInPlaceWhoseLastByteCannotBeReadWritesNothing) {
  const fs::path path = folder_ / "book.txt";
  for (const std::string& before : {std::string("Zed\tDock\t1"), kOldBytes}) {
    fs::remove(folder_ / "other.txt");
    write_bytes(path, before);
    fs::create_hard_link(path, folder_ / "other.txt");
    FailingFileOperations files(Step::read_last_byte, 1, EIO);
    EXPECT_EQ(save_database(files, table_, path.string(), SaveMode::append),
              SaveOutcome::not_opened);
    EXPECT_EQ(read_bytes(path), before);
  }
}

// Whether another program's save could take its lock on the book itself right now.
bool another_save_may_write(const fs::path& book) {
  const UniqueFd writer(::open(book.c_str(), O_WRONLY | O_CLOEXEC));
  struct flock write_lock = whole_file(F_WRLCK);
  return ::fcntl(writer.get(), F_OFD_SETLK, &write_lock) == 0;
}

TEST_F(SaveDatabase, SavesUnderOneTurnKeepOtherSavesOutUntilItEnds) {
  const fs::path path = folder_ / "book.txt";
  const fs::path beside = folder_ / ".book.txt.other";
  write_bytes(path, kOldBytes);
  {
    SaveTurn turn(files_);
    ASSERT_FALSE(turn.take(path.string()));
    EXPECT_FALSE(another_save_may_write(path));
    // Neither save waits for the turn this program holds.
    EXPECT_EQ(save_contents(files_, turn, beside.string(), "state\n", SaveMode::replace),
              SaveOutcome::saved);
    EXPECT_EQ(save_contents(files_, turn, path.string(), kTwoEntryExample, SaveMode::replace),
              SaveOutcome::saved);
    // A save of another program waits for the turn, and gives up.
    PosixFileOperations other;
    EXPECT_EQ(save_database(other, table_, path.string(), SaveMode::append), SaveOutcome::busy);
  }
  EXPECT_TRUE(another_save_may_write(path));
  EXPECT_EQ(read_bytes(path), kTwoEntryExample);
  EXPECT_EQ(read_bytes(beside), "state\n");
  EXPECT_EQ(folder_.names(), (std::vector<std::string>{".book.txt.other", "book.txt"}));
}

TEST_F(SaveDatabase, SaveUnderATurnOfAnotherFolderOrOfNoneIsNotOpened) {
  TempFolder elsewhere;
  SaveTurn turn(files_);
  EXPECT_EQ(save_contents(files_, turn, (folder_ / "book.txt").string(), "x", SaveMode::replace),
            SaveOutcome::not_opened);
  ASSERT_FALSE(turn.take((elsewhere / "book.txt").string()));
  EXPECT_EQ(save_contents(files_, turn, (folder_ / "book.txt").string(), "x", SaveMode::replace),
            SaveOutcome::not_opened);
  // A link into the turn's folder is saved where it leads.
  fs::create_symlink(elsewhere / "book.txt", folder_ / "link.txt");
  EXPECT_EQ(save_contents(files_, turn, (folder_ / "link.txt").string(), "x", SaveMode::replace),
            SaveOutcome::saved);
  EXPECT_EQ(read_bytes(elsewhere / "book.txt"), "x");
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"link.txt"});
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
