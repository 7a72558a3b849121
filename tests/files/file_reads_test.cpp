#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "files/posix_file_operations.h"
#include "tests/dbfile/temp_folder.h"

namespace addressbook::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMost = 1024;
const std::string kBytes = "Ann\tHill\t1\r\n";

// What the two reads make of each kind of file: read stops at links and files of other kinds,
// read_own takes only a file of the user's alone. Each sparse file claims far more than it
// holds, and is refused before a byte is read.
TEST(FileReads, EachReadTakesOnlyWhatItMayTrust) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& file, const fs::path& other)> make;
    int read_error;  // 0: reads kBytes
    int read_own_error;
  };
  const Case cases[] = {
      {"the user's own", [](const fs::path&, const fs::path&) {}, 0, 0},
      {"readable by all",
       [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0644)); }, 0, 0},
      {"writable by the group",
       [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0660)); }, 0,
       EPERM},
      {"writable by all",
       [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0606)); }, 0,
       EPERM},
      {"with a second name",
       [](const fs::path& file, const fs::path& other) { fs::create_hard_link(file, other); }, 0,
       EPERM},
      {"a link",
       [](const fs::path& file, const fs::path& other) {
         fs::rename(file, other);
         fs::create_symlink(other, file);
       },
       ELOOP, EPERM},
      {"a dangling link",
       [](const fs::path& file, const fs::path& other) {
         fs::remove(file);
         fs::create_symlink(other, file);
       },
       ELOOP, EPERM},
      {"a pipe",
       [](const fs::path& file, const fs::path&) {
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       },
       EINVAL, EPERM},
      {"a folder",
       [](const fs::path& file, const fs::path&) {
         fs::remove(file);
         fs::create_directory(file);
       },
       EINVAL, EPERM},
      {"missing", [](const fs::path& file, const fs::path&) { fs::remove(file); }, ENOENT, ENOENT},
      {"one byte too long",
       [](const fs::path& file, const fs::path&) { fs::resize_file(file, kMost + 1); }, EFBIG,
       EFBIG},
      {"a terabyte",
       [](const fs::path& file, const fs::path&) {
         ASSERT_EQ(::truncate(file.c_str(), off_t{1} << 40), 0);
       },
       EFBIG, EFBIG},
  };
  PosixFileOperations files;
  for (const Case& c : cases) {
    const TempFolder folder;
    const fs::path file = folder / "file";
    write_bytes(file, kBytes);
    fs::permissions(file, fs::perms(0600));
    c.make(file, folder / "other");
    std::string read;
    const std::error_code error =
        files.read(SaveTarget{file, SaveTarget::Kind::regular_file}, kMost,
                   [&](std::string_view piece) { read.append(piece); });
    EXPECT_EQ(error.value(), c.read_error) << c.what << ": " << error.message();
    EXPECT_EQ(read, c.read_error == 0 ? kBytes : "") << c.what;
    std::string read_own;
    const std::error_code own_error =
        files.read_own(file, kMost, [&](std::string_view piece) { read_own.append(piece); });
    EXPECT_EQ(own_error.value(), c.read_own_error) << c.what << ": " << own_error.message();
    EXPECT_EQ(read_own, c.read_own_error == 0 ? kBytes : "") << c.what;
  }
}

TEST(FileReads, AnotherUsersFileIsNotTheUsersOwn) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  const TempFolder folder;
  const fs::path file = folder / "file";
  write_bytes(file, kBytes);
  fs::permissions(file, fs::perms(0644));
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  PosixFileOperations files;
  EXPECT_EQ(files.read_own(file, kMost, [](std::string_view) {}),
            std::errc::operation_not_permitted);
}

}  // namespace
}  // namespace addressbook::testing
