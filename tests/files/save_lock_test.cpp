#include "files/save_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dbfile/save_file.h"
#include "files/posix_file_operations.h"
#include "tests/dbfile/temp_folder.h"
#include "tests/support/session.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

TEST(LockPlaces, RuntimeFolderThenTheSystemsThenTheHomeCache) {
  struct Case {
    const char* runtime_folder;
    const char* home;
    std::vector<LockPlace> places;
  };
  const Case cases[] = {
      {"/run/user/1000/",
       "/home/ann",
       {{"/run/user/1000/", "addressbook-save-locks"},
        {"/run/user/1000", "addressbook-save-locks"},
        {"/home/ann", ".cache/addressbook-save-locks"}}},
      {nullptr, nullptr, {{"/run/user/1000", "addressbook-save-locks"}}},
      {"run/user/1000", "home/ann", {{"/run/user/1000", "addressbook-save-locks"}}},
      {"", "", {{"/run/user/1000", "addressbook-save-locks"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lock_places_of(c.runtime_folder, 1000, c.home), c.places)
        << (c.runtime_folder == nullptr ? "(none)" : c.runtime_folder);
  }
}

bool is_folder(const UniqueFd& handle, const fs::path& path) {
  struct stat opened {};
  struct stat named {};
  return handle.is_open() && ::fstat(handle.get(), &opened) == 0 &&
         ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
         opened.st_dev == named.st_dev;
}

// A place that another user could change, or open to others, is passed over for the next.
TEST(LockPlaces, TheFirstPlaceThatIsTheUsersAloneIsUsed) {
  struct Case {
    const char* what;
    mode_t base_mode;
    mode_t lock_folder_mode;  // 0: not there yet
    bool used;
  };
  const Case cases[] = {
      {"a base writable by all", 0777, 0, false},
      {"a base writable by its group", 0775, 0, false},
      {"a lock folder that others may read", 0755, 0755, false},
      {"a lock folder of the user's", 0755, 0700, true},
      {"a private base", 0700, 0, true},
      {"a readable base", 0755, 0, true},
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    const fs::path base = folder / "base";
    const fs::path fallback = folder / "fallback";
    fs::create_directory(base);
    fs::create_directory(fallback);
    ::chmod(base.c_str(), c.base_mode);
    if (c.lock_folder_mode != 0) {
      fs::create_directories(base / "deeper" / "locks");
      ::chmod((base / "deeper" / "locks").c_str(), c.lock_folder_mode);
    }
    const std::vector<LockPlace> places = {
        {folder / "missing", "locks"}, {base, "deeper/locks"}, {fallback, "locks"}};
    const UniqueFd opened = open_lock_folder(places);
    const fs::path expected = c.used ? base / "deeper" / "locks" : fallback / "locks";
    EXPECT_TRUE(is_folder(opened, expected)) << c.what;
    EXPECT_EQ(fs::status(expected).permissions(), fs::perms(0700)) << c.what;
  }
}

TEST(LockPlaces, AFolderOfAnotherUserIsNoPlace) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may give a folder to another user";
  }
  const TempFolder folder;
  for (const char* below : {"", "locks"}) {
    const fs::path theirs = folder / "theirs";
    fs::create_directories(theirs / "locks");
    ASSERT_EQ(::chown((theirs / below).c_str(), 65534, 65534), 0);
    const std::vector<LockPlace> places = {{theirs, "locks"}};
    EXPECT_FALSE(open_lock_folder(places).is_open()) << below;
    fs::remove_all(theirs);
  }
  const std::vector<LockPlace> none;
  EXPECT_FALSE(open_lock_folder(none).is_open());
}

// A new book has no file to lock yet: saves of the same user take turns by the user's own lock.
TEST(OwnLock, SavesOfANewBookByTheSameUserTakeTurns) {
  const TempFolder locks;
  const TempFolder folder;
  const std::vector<LockPlace> places = {{locks.path(), "locks"}};
  PosixFileOperations files(places);
  EntryTable table;
  fill_table(table, {{"Ann", "Hill", 5551234}});
  const fs::path book = folder / "new.txt";

  SaveTarget target;
  ASSERT_FALSE(files.inspect(book, target));
  SaveLock other_save;
  ASSERT_FALSE(files.lock(target, other_save));
  EXPECT_EQ(save_database(files, table, book.string(), SaveMode::append), SaveOutcome::busy);
  EXPECT_FALSE(fs::exists(book));

  other_save = SaveLock{};
  EXPECT_EQ(save_database(files, table, book.string(), SaveMode::append), SaveOutcome::saved);
  EXPECT_EQ(read_bytes(book), "Ann\tHill\t5551234\r\n");
  // Each lock file goes with its lock.
  EXPECT_TRUE(fs::is_empty(locks / "locks"));
}

struct flock whole_file(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

mode_t mode_of(const fs::path& path) {
  struct stat facts {};
  EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
  return facts.st_mode & 07777;
}

// The writers' turn alone: without a place for the user's own turn.
class BookTurn : public ::testing::Test {
 protected:
  SaveTarget target() {
    SaveTarget found;
    EXPECT_FALSE(first_.inspect(book_, found));
    return found;
  }

  const std::vector<LockPlace> no_places_{};
  PosixFileOperations first_{no_places_};
  PosixFileOperations second_{no_places_};
  TempFolder folder_;
  fs::path book_ = folder_ / "book.txt";
};

// A group may write the book: its writers take turns by a file only they may open, so the read
// lock of a user who may only read the book neither lets two saves in at once nor keeps one out.
TEST_F(BookTurn, AReaderCanNeitherSwitchOffNorBlockTheWritersTurns) {
  write_bytes(book_, "Old\tFile\t1\r\n");
  ASSERT_EQ(::chmod(book_.c_str(), 0664), 0);
  const UniqueFd reader(::open(book_.c_str(), O_RDONLY | O_CLOEXEC));
  struct flock read_lock = whole_file(F_RDLCK);
  ASSERT_EQ(::fcntl(reader.get(), F_OFD_SETLK, &read_lock), 0);

  SaveLock held;
  ASSERT_FALSE(first_.lock(target(), held));
  EXPECT_EQ(mode_of(turn_file_of(book_)), 0660U);
  SaveLock waiting;
  EXPECT_EQ(second_.lock(target(), waiting), std::errc::operation_would_block);
  held = SaveLock{};
  EXPECT_FALSE(second_.lock(target(), waiting));
}

// Only its owner may write the book: the book itself is locked, and where the user's own turn
// is not held either, a reader's lock makes the save wait and fail rather than go on unguarded.
TEST_F(BookTurn, WithoutAnyTurnToHaveTheSaveDoesNotGoOn) {
  write_bytes(book_, "Old\tFile\t1\r\n");
  ASSERT_EQ(::chmod(book_.c_str(), 0644), 0);
  const UniqueFd reader(::open(book_.c_str(), O_RDONLY | O_CLOEXEC));
  struct flock read_lock = whole_file(F_RDLCK);
  ASSERT_EQ(::fcntl(reader.get(), F_OFD_SETLK, &read_lock), 0);
  SaveLock held;
  EXPECT_EQ(first_.lock(target(), held), std::errc::operation_would_block);
  EXPECT_FALSE(fs::exists(turn_file_of(book_)));
}

// A turn file that opens to more users than may write the book is not the writers' own.
TEST_F(BookTurn, ATurnFileOpenToReadersIsRefused) {
  write_bytes(book_, "Old\tFile\t1\r\n");
  ASSERT_EQ(::chmod(book_.c_str(), 0664), 0);
  for (const mode_t planted : {0666U, 0664U}) {
    fs::remove(turn_file_of(book_));
    write_bytes(turn_file_of(book_), "");
    ASSERT_EQ(::chmod(turn_file_of(book_).c_str(), planted), 0);
    SaveLock held;
    EXPECT_EQ(first_.lock(target(), held), std::errc::permission_denied) << planted;
  }
  fs::remove(turn_file_of(book_));
  fs::create_symlink(book_, turn_file_of(book_));
  SaveLock held;
  EXPECT_EQ(first_.lock(target(), held), std::errc::permission_denied);
}

// Two writers of a group's book append at once while a reader holds its lock: none of the
// records may go missing.
TEST_F(BookTurn, AppendsOfTwoWritersBesideAReaderAllArrive) {
  write_bytes(book_, "");
  ASSERT_EQ(::chmod(book_.c_str(), 0664), 0);
  const UniqueFd reader(::open(book_.c_str(), O_RDONLY | O_CLOEXEC));
  struct flock read_lock = whole_file(F_RDLCK);
  ASSERT_EQ(::fcntl(reader.get(), F_OFD_SETLK, &read_lock), 0);
  constexpr int kRounds = 50;
  const auto append_rows = [&](char letter) {
    PosixFileOperations files{no_places_};
    EntryTable table;
    fill_table(table, {{std::string(1, letter), "Row", 1}});
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(save_database(files, table, book_.string(), SaveMode::append), SaveOutcome::saved);
    }
  };
  std::thread first(append_rows, 'A');
  std::thread second(append_rows, 'B');
  first.join();
  second.join();
  const std::string bytes = read_bytes(book_);
  for (const std::string record : {"A\tRow\t1\r\n", "B\tRow\t1\r\n"}) {
    std::size_t found = 0;
    for (std::size_t at = bytes.find(record); at != std::string::npos;
         at = bytes.find(record, at + 1)) {
      ++found;
    }
    EXPECT_EQ(found, static_cast<std::size_t>(kRounds)) << record;
  }
}

}  // namespace
}  // namespace addressbook::testing
