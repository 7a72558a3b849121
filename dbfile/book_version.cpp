#include "dbfile/book_version.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace addressbook {

namespace {

std::int64_t nanoseconds_of(const timespec& time) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

}  // namespace

std::optional<BookVersion> book_version_of(std::string_view path) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(path), error);
  if (error) {
    return std::nullopt;
  }
  BookVersion version;
  version.file = std::filesystem::weakly_canonical(absolute, error);
  if (error) {
    return std::nullopt;
  }
  struct stat facts {};
  if (::stat(version.file.c_str(), &facts) != 0) {
    if (errno == ENOENT) {
      return version;
    }
    return std::nullopt;
  }
  version.exists = true;
  version.device = facts.st_dev;
  version.inode = facts.st_ino;
  version.size = facts.st_size;
  version.modified_ns = nanoseconds_of(facts.st_mtim);
  version.changed_ns = nanoseconds_of(facts.st_ctim);
  return version;
}

}  // namespace addressbook
